// What stands at a path, and making a directory with its parents.
#pragma once
#include <string>

namespace kelp::sys {

bool DirectoryExists(const std::string& path);
// Something other than a directory stands there.
bool FileExists(const std::string& path);

// Creates dir (one trailing backslash ignored) and every missing parent. True when
// it exists afterwards, or when the name is too short to make (a drive, nothing).
bool MakeDirectories(std::string dir);

}  // namespace kelp::sys
