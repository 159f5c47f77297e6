// The installation run: the log, backups of the files the payload replaces, the
// payload's expansion (an existing site list kept, the uninstaller sent to the
// Windows folder), registry entries, the shortcut question and shortcuts, the
// closing log lines. Plain work over a request, like the uninstaller's run.
#pragma once
#include "archive/Archiver.h"
#include "install/InstallRequest.h"
#include "install/InstallSystem.h"
#include "install/InstallUi.h"

namespace kelp {

// The question put once the registry entries are written; only No skips the shortcuts.
inline constexpr const char* kShortcutQuestion = "Create shortcuts on the Desktop and Programs menu ?";

// `archiver` expands the payload with the caller's settings; its file-check and
// progress events are the run's while it runs, and the caller's again afterwards.
// An error stops the run where it occurs and passes on: nothing is undone, the
// log keeps its lines so far without a closing line, the progress display stays up.
void RunInstall(const InstallRequest& request, TArchiver& archiver, InstallUi& ui, InstallSystem& system);

}  // namespace kelp
