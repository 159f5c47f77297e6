// The configured shortcuts to the installed program: Programs menu, Send To and
// Desktop, in that order, each logged as a file the uninstaller removes.
#pragma once

#include "install/InstallRequest.h"
#include "install/InstallSystem.h"

namespace kelp {

// Makes the wanted shortcuts and writes a "CreateFile: " line for each; the
// user's answer to the shortcut question is the caller's to ask.
void CreateShortcuts(const InstallRequest& request, InstallSystem& system, InstallLogSink& log);

}  // namespace kelp
