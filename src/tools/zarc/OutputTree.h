// Where extract puts files: below the target directory, never through a link that
// stands in the way, and each file first under a temporary name in its own
// directory, renamed over the final name only once the entry proved whole. A
// failure, a full disk or an interruption thus never leaves a damaged file under
// an entry's name nor destroys the file that was there.
#pragma once
#include <memory>
#include <string>
#include <unordered_set>

#include "archive/FileSystem.h"
#include "tools/zarc/EntryPath.h"
#include "tools/zarc/TemporaryFile.h"

namespace zarc {

// A file being written under a temporary name; removed unless committed.
class PendingFile {
public:
    // Raises kelp::Exception "<path>: <reason>" when no temporary file can be made.
    explicit PendingFile(std::string finalPath);
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    kelp::Stream& Out() { return temp_.File(); }
    const std::string& FinalPath() const { return finalPath_; }
    // Sets the time, closes, renames over the final name and sets the read-only bit.
    void Commit(uint32_t dosDateTime, uint16_t attributes);

private:
    std::string finalPath_;
    TemporaryFile temp_;
};

class OutputTree {
public:
    // The target directory is made with its parents when missing; links on the way
    // to it are the user's own and are followed.
    explicit OutputTree(const std::string& root);

    // The host path of an entry's file, its directories made on the way. Raises
    // kelp::Exception when a link, a file or anything but a directory stands where a
    // directory must be, or a directory cannot be made (with the system's reason).
    std::string PrepareFile(const EntryPath& path);

private:
    void EnsureDirectory(const std::string& dir, bool followLinks);

    std::string root_;
    std::unordered_set<std::string> known_;  // directories made or checked by this run
};

// The host's separator.
#ifdef _WIN32
inline constexpr char kHostSeparator = '\\';
#else
inline constexpr char kHostSeparator = '/';
#endif

}  // namespace zarc
