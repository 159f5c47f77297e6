/*
 * Reads from the system the Windows directory, the current user's Programs, SendTo and Desktop
 * folders, and this program's own path; each gives an empty result instead of failing.
 */
#include "SystemPaths.h"

#include <windows.h>

#include "sys/RegistryValue.h"

namespace kelp {

std::string WindowsDirectory() {
    char buf[MAX_PATH + 1] = {};
    UINT n = ::GetWindowsDirectoryA(buf, sizeof buf);
    // A result of zero, or one as large as the buffer, means the call failed or the path did not
    // fit, so the empty string is returned.
    return n && n < sizeof buf ? std::string(buf, n) : std::string();
}

std::vector<std::string> ShortcutFolders() {
    std::vector<std::string> folders;
    const sys::RegKey key = sys::OpenRegKey(
        HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", KEY_READ);
    if (!key) return folders;
    for (const char* name : {"Programs", "SendTo", "Desktop"}) {
        // A value of another type is no folder we can trust.
        sys::RegString path = sys::ReadRegString(key.Get(), name);
        if (path.Status == sys::RegValueStatus::Found && !path.Text.empty()) folders.push_back(std::move(path.Text));
    }
    return folders;
}

std::string OwnModulePath() {
    std::string buf(MAX_PATH, '\0');
    // The name is truncated when it fills the buffer exactly, so the buffer doubles and the call
    // is repeated: 260, then 520, and so on.
    for (;;) {
        DWORD n = ::GetModuleFileNameA(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
        if (n == 0) return {};
        if (n < buf.size()) return buf.substr(0, n);
        buf.resize(buf.size() * 2);
    }
}

}  // namespace kelp
