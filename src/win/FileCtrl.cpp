#include "win/FileCtrl.h"

#include "sys/Directory.h"

namespace kelp {

bool DirectoryExists(const std::string& path) { return sys::DirectoryExists(path); }

void ForceDirectories(std::string dir) {
    if (!dir.empty() && dir.back() == '\\') dir.pop_back();
    if (dir.empty()) throw EInOutError("Unable to create directory");
    // What cannot be made goes unreported: the next step that needs it says so.
    sys::MakeDirectories(dir);
}

}  // namespace kelp
