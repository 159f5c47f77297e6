/*
 * Thin registry reads for the cleanup code; each opens the key read-only in the requested view and
 * turns every failure into an empty or zero answer.
 */
#include "RegistryRead.h"

#include "sys/RegistryValue.h"

namespace kelp {

bool RegKeyExists(HKEY root, const std::string& key, REGSAM view) {
    return sys::OpenRegKey(root, key, KEY_READ | view).Valid();
}

std::optional<std::string> RegReadString(HKEY root, const std::string& key, const std::string& name, REGSAM view) {
    const sys::RegKey k = sys::OpenRegKey(root, key, KEY_READ | view);
    if (!k) return {};
    sys::RegString value = sys::ReadRegString(k.Get(), name);
    // A value that is missing or of another type reads as absent, the same as a missing key.
    if (value.Status != sys::RegValueStatus::Found) return {};
    return std::move(value.Text);
}

DWORD RegSubkeyCount(HKEY root, const std::string& key, REGSAM view) {
    const sys::RegKey k = sys::OpenRegKey(root, key, KEY_READ | view);
    DWORD subkeys = 0;
    // A key that cannot be opened or queried counts as having no subkeys.
    if (!k || ::RegQueryInfoKeyA(k.Get(), nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return 0;
    return subkeys;
}

}  // namespace kelp
