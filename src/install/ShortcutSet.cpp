/*
 * Walks a fixed table of the three shortcut folders, skips the ones the request leaves unwanted,
 * and logs each path CreateShortcut returns as a created file, in Programs, SendTo, Desktop order.
 */
#include "install/ShortcutSet.h"

#include "base/InstallContract.h"

namespace kelp {

void CreateShortcuts(const InstallRequest& request, InstallSystem& system, InstallLogSink& log) {
    const struct {
        bool wanted;
        const char* folder;
    } set[] = {{request.Shortcuts.Programs, "Programs"},
               {request.Shortcuts.SendTo, "SendTo"},
               {request.Shortcuts.Desktop, "Desktop"}};
    for (const auto& s : set) {
        if (!s.wanted) continue;
        log.WriteLine(kLogCreateFile +
                      system.CreateShortcut({s.folder, request.ProgramName, request.InstallDir() + request.ExeName}));
    }
}

}  // namespace kelp
