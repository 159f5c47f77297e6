// Registering the installed program with Windows: uninstall information, the
// application path and, when asked, the handler of an ftp protocol.
#pragma once
#include <string>

#include "install/InstallRequest.h"
#include "install/InstallSystem.h"

namespace kelp {

// Writes the entries, then the log's one "RegKey: " line naming the last key it
// opened. A failure in the uninstall or App Paths key raises; the ftp keys are
// only written where they exist, and every failure there is passed over.
void CreateRegistryEntries(const InstallRequest& request, InstallSystem& system, InstallLogSink& log);

}  // namespace kelp
