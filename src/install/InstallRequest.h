// What one installation run is asked to do, as plain data: where to, for which
// product, from which payload. The wizard fills it from the user's choices and
// the configuration record; the run reads nothing else.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "base/Stream.h"

namespace kelp {

// The shortcuts wanted, made in this order: Programs menu, Send To, Desktop.
struct ShortcutChoice {
    bool Programs = false;
    bool SendTo = false;
    bool Desktop = false;
};

struct InstallRequest {
    // The destination folder as chosen; it need not exist (the log's creation then fails).
    std::string Destination;
    // Files the payload replaces are moved into the destination's Backup folder first.
    bool Backup = false;
    // The Windows folder with its trailing backslash: the uninstaller goes there.
    std::string WindowsDir;
    // Names the log, the uninstall key and the shortcuts.
    std::string ProgramName;
    // The installed program's file name in the destination.
    std::string ExeName;
    // Makes the program the handler of an ftp protocol the system already knows.
    bool RegisterFtpHandler = false;
    ShortcutChoice Shortcuts;
    // Opens the payload archive; called twice, for the listing and for the expansion.
    std::function<std::unique_ptr<Stream>()> OpenPayload;

    // The destination as a path prefix. The backslash is appended whatever the
    // destination ends in, so a drive root gives a doubled one, as the log has always had it.
    std::string InstallDir() const { return Destination + "\\"; }
};

}  // namespace kelp
