// What an entry name means as a path on this host, and why it may not be written:
// the archive is untrusted, so a name may neither leave the target directory
// (unless the user allows it) nor be one the file system cannot hold as given.
#pragma once
#include <string>
#include <vector>

namespace zarc {

struct EntryPath {
    std::vector<std::string> parts;  // split at '\' and '/'
    std::string root;                // the host root a rooted name starts from; empty below the target
};

EntryPath SplitEntryName(const std::string& name);

// Why the name would write outside the target directory (rooted, a drive, a ".."
// part), or empty. --allow-unsafe-paths writes such names all the same.
std::string UnsafeReason(const std::string& name);

// Why this host cannot hold the name as it is (a NUL byte, an empty or "." part,
// on Windows the names and characters Windows reserves), or empty. Never overridden.
std::string UnwritableReason(const std::string& name);

// Why Windows would not keep one part of a path as written (reserved device names
// such as NUL or COM1, trailing dots and blanks, <>:"|?* and control bytes), or empty.
// Applied on Windows; defined everywhere so it can be tested anywhere.
std::string WindowsPartReason(const std::string& part);

}  // namespace zarc
