#include "sys/Directory.h"

#include <windows.h>

#include "base/FilePath.h"

namespace kelp::sys {

bool DirectoryExists(const std::string& path) {
    const DWORD a = ::GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool FileExists(const std::string& path) {
    const DWORD a = ::GetFileAttributesA(path.c_str());
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool MakeDirectories(std::string dir) {
    if (!dir.empty() && dir.back() == '\\') dir.pop_back();
    if (dir.size() < 3 || DirectoryExists(dir)) return true;
    const std::string parent = ExtractFilePath(dir);
    if (parent == dir) return true;  // "X:" and the like: nothing to make
    // Every level is tried: a parent that reads as missing (a share's root) may still hold the rest.
    MakeDirectories(parent);
    return ::CreateDirectoryA(dir.c_str(), nullptr) != FALSE || DirectoryExists(dir);
}

}  // namespace kelp::sys
