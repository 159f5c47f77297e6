// Failures that stop the uninstaller before it changes anything.
#pragma once
#include "base/Exception.h"

namespace kelp {

KELP_EXCEPTION(UsageError);    // no log named on the command line
KELP_EXCEPTION(LogUnreadableError);     // the log is missing or cannot be read
KELP_EXCEPTION(BadInstallLogError);     // the file is not an installation log
KELP_EXCEPTION(BadPathError);           // a path that cannot be put in canonical form

}  // namespace kelp
