// install.log: the record of an installation that the uninstaller reads. ANSI
// text, CR LF after every line, written line by line so a stopped run keeps
// everything up to its failure.
#pragma once
#include <windows.h>

#include <string>

#include "base/InstallContract.h"
#include "sys/Handle.h"

namespace kelp {

class InstallLogWriter {
public:
    // Creates the file anew (replacing one of that name); others may read it meanwhile.
    explicit InstallLogWriter(const std::string& path);
    InstallLogWriter(const InstallLogWriter&) = delete;
    InstallLogWriter& operator=(const InstallLogWriter&) = delete;

    // Adds one line; a write the system refuses (a full disk) raises.
    void WriteLine(const std::string& line);
    void Close();
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    sys::UniqueHandle file_;
};

// The user's short date, a blank and the long time; the time is left out at midnight.
std::string LogDateTime(const SYSTEMTIME& t);
std::string LogDateTimeNow();

}  // namespace kelp
