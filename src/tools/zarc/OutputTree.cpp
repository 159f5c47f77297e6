#include "tools/zarc/OutputTree.h"

#include <random>

#include "base/Exception.h"
#include "tools/zarc/ShowName.h"

namespace zarc {

namespace {

namespace kfs = kelp::fs;

std::string Join(const std::string& dir, const std::string& part) {
    if (dir.empty()) return part;
    if (dir.back() == '/' || dir.back() == '\\') return dir + part;
    return dir + kHostSeparator + part;
}

std::string ParentOf(const std::string& path) {
    const size_t p = path.find_last_of(kHostSeparator == '/' ? "/" : "\\/");
    return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

}  // namespace

namespace {

// A short name of our own beside the final one (which may already be as long as
// the host allows), hard to guess so that nobody can keep it taken in advance.
std::string TemporaryName() {
    static std::mt19937 pick(std::random_device{}());
    static unsigned serial = 0;
    return ".zarc-" + ProcessIdText() + "-" + std::to_string(++serial) + "-" +
           std::to_string(pick() % 1000000u) + ".tmp";
}

}  // namespace

PendingFile::PendingFile(std::string finalPath)
    : finalPath_(std::move(finalPath)), temp_([dir = ParentOf(finalPath_)] { return dir + TemporaryName(); }) {}

void PendingFile::Commit(uint32_t dosDateTime, uint16_t attributes) {
    temp_.File().SetDosTime(dosDateTime);
    if (!temp_.MoveTo(finalPath_)) throw kelp::Exception(ShowName(finalPath_) + ": " + kfs::LastErrorText());
    // A new file is writable already; only the read-only bit needs a call.
    if (attributes & kfs::kAttrReadOnly) kfs::SetAttributes(finalPath_, attributes);
}

OutputTree::OutputTree(const std::string& root) : root_(root.empty() ? std::string(".") : root) {
    EnsureDirectory(root_, true);
}

void OutputTree::EnsureDirectory(const std::string& dir, bool followLinks) {
    if (known_.count(dir)) return;
    const kfs::PathType type = kfs::GetPathType(dir);
    const bool isDir = type == kfs::PathType::Directory ||
                       (followLinks && type == kfs::PathType::Link && kfs::IsDirectory(dir));
    if (isDir) {
        known_.insert(dir);
        return;
    }
    if (type == kfs::PathType::Link)
        throw kelp::Exception(ShowName(dir) + ": a link stands where a directory goes; zarc does not write through links");
    if (type != kfs::PathType::Missing) throw kelp::Exception(ShowName(dir) + ": not a directory");
    if (followLinks) {
        // The target's own parents, made as "mkdir -p" would.
        std::string parent = ParentOf(dir);
        while (parent.size() > 1 && (parent.back() == '/' || parent.back() == '\\')) parent.pop_back();
        if (!parent.empty() && parent.size() < dir.size() && parent != dir) EnsureDirectory(parent, true);
    }
    if (!kfs::MakeDirectory(dir) && kfs::GetPathType(dir) != kfs::PathType::Directory)
        throw kelp::Exception(ShowName(dir) + ": cannot make the directory: " + kfs::LastErrorText());
    known_.insert(dir);
}

std::string OutputTree::PrepareFile(const EntryPath& path) {
    std::string dir = path.root.empty() ? root_ : path.root;
    for (size_t i = 0; i + 1 < path.parts.size(); ++i) {
        dir = Join(dir, path.parts[i]);
        EnsureDirectory(dir, false);
    }
    const std::string file = Join(dir, path.parts.back());
    const kfs::PathType type = kfs::GetPathType(file);
    // A link at the file's own name is replaced by the rename, never written through.
    if (type == kfs::PathType::Directory) throw kelp::Exception(ShowName(file) + ": a directory stands there");
    if (type == kfs::PathType::Other) throw kelp::Exception(ShowName(file) + ": not a regular file");
    return file;
}

}  // namespace zarc
