#include "sys/RegistryValue.h"

#include <algorithm>

namespace kelp::sys {

RegKey OpenRegKey(HKEY root, const std::string& path, REGSAM access) {
    RegKey key;
    if (::RegOpenKeyExA(root, path.c_str(), 0, access, key.Out()) != ERROR_SUCCESS) key.Reset();
    return key;
}

RegString ReadRegString(HKEY key, const std::string& name) {
    // Most values fit the first buffer; a larger one (or one that grew since the
    // last try) says its size, and a few tries settle it.
    std::string data(260, '\0');
    for (int attempt = 0; attempt < 8; ++attempt) {
        DWORD type = 0, size = static_cast<DWORD>(data.size());
        const LONG rc = ::RegQueryValueExA(key, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data.data()), &size);
        if (rc == ERROR_FILE_NOT_FOUND) return {RegValueStatus::Missing, {}, type};
        if (rc != ERROR_SUCCESS && rc != ERROR_MORE_DATA) return {RegValueStatus::Unreadable, {}, type};
        if (type != REG_SZ && type != REG_EXPAND_SZ) return {RegValueStatus::NotString, {}, type};
        if (rc == ERROR_MORE_DATA || size > data.size()) {
            data.assign(std::max<size_t>(size, data.size() * 2), '\0');
            continue;
        }
        data.resize(size);
        data.resize(std::min(data.find('\0'), data.size()));
        return {RegValueStatus::Found, std::move(data), type};
    }
    return {RegValueStatus::Unreadable, {}, REG_NONE};
}

}  // namespace kelp::sys
