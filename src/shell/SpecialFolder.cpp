#include "shell/Link.h"
#include "sys/RegistryValue.h"

namespace kelp {

namespace {

constexpr const char* kShellFoldersKey = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

}  // namespace

std::string SpecialFolderPath(const std::string& name) {
    // Full access, so a key the user may only read counts as missing.
    const sys::RegKey key = sys::OpenRegKey(HKEY_CURRENT_USER, kShellFoldersKey + 1, KEY_ALL_ACCESS);
    if (!key) throw ERegistryException(std::string("Folder key \"") + kShellFoldersKey + "\" not found");
    // As stored: an expandable string stays unexpanded.
    const sys::RegString path = sys::ReadRegString(key.Get(), name);
    if (path.Status == sys::RegValueStatus::NotString)
        throw ERegistryException("Invalid data type for '" + name + "'");
    if (path.Status != sys::RegValueStatus::Found || path.Text.empty())
        throw ERegistryException("\"" + name + "\" item not found in registry");
    return path.Text;
}

}  // namespace kelp
