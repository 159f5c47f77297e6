// The archive component's file layer over MemoryDisk. Paths are kept as given; a
// file or directory can be made only inside an existing directory, as on a disk.
#include "archive/FileSystem.h"
#include "fuzz/MemoryDisk.h"

#include <algorithm>
#include <cstring>

namespace kelp::fuzz {

// The sum is recomputed on every call, so it always matches the current file sizes.
int64_t MemoryDisk::Used() const {
    int64_t n = 0;
    for (const auto& [path, f] : files) n += static_cast<int64_t>(f.bytes.size());
    return n;
}

void MemoryDisk::Reset(int64_t capacityBytes) {
    files.clear();
    directories.clear();
    capacity = capacityBytes;
    freeReport = -2;
}

// Trailing backslashes are trimmed first. "C:\target\" finds "C:\target", and "C:\", "C:" and ""
// all count as existing.
bool MemoryDisk::DirectoryExists(const std::string& path) const {
    std::string p = path;
    while (!p.empty() && p.back() == '\\') p.pop_back();
    if (p.empty() || (p.size() == 2 && p[1] == ':')) return true;
    return directories.count(p) != 0;
}

MemoryDisk& TheMemoryDisk() {
    static MemoryDisk disk;
    return disk;
}

}  // namespace kelp::fuzz

namespace kelp::fs {

namespace {

using fuzz::TheMemoryDisk;

// Keeps everything up to and including the last backslash or colon: "C:\a\b.txt" gives "C:\a\",
// "C:x" gives "C:", and "name" gives "", the current directory.
std::string Parent(const std::string& path) {
    const auto cut = path.find_last_of("\\:");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

class MemoryFileStream : public FileStream {
public:
    explicit MemoryFileStream(std::string path) : path_(std::move(path)) {}
    // Returns 0 for a closed or missing file, a non-positive count, or a position at or past the
    // end.
    int32_t Read(void* buffer, int32_t count) override {
        auto* f = File();
        if (!f || count <= 0 || pos_ >= f->bytes.size()) return 0;
        const size_t n = std::min<size_t>(static_cast<size_t>(count), f->bytes.size() - pos_);
        std::memcpy(buffer, f->bytes.data() + pos_, n);
        pos_ += n;
        return static_cast<int32_t>(n);
    }
    int32_t Write(const void* buffer, int32_t count) override {
        auto* f = File();
        if (!f || count <= 0) return 0;
        auto& disk = TheMemoryDisk();
        // Room ignores any overlap with existing bytes, so even an overwrite needs free space.
        // With capacity 8192, 8000 used and count 500, only 192 bytes are written and returned.
        const int64_t room = std::max<int64_t>(0, disk.capacity - disk.Used());
        const size_t n = static_cast<size_t>(std::min<int64_t>(count, room));  // a full disk takes less
        // Writing after a seek past the end zero-fills the gap through resize.
        if (pos_ + n > f->bytes.size()) f->bytes.resize(pos_ + n);
        std::memcpy(f->bytes.data() + pos_, buffer, n);
        pos_ += n;
        return static_cast<int32_t>(n);
    }
    int64_t Seek(int64_t offset, SeekOrigin origin) override {
        auto* f = File();
        const int64_t size = f ? static_cast<int64_t>(f->bytes.size()) : 0;
        const int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? static_cast<int64_t>(pos_) : size;
        const int64_t p = base + offset;
        // A target below zero leaves the position unchanged. Seeking past the end is allowed and
        // grows nothing until a write.
        if (p >= 0) pos_ = static_cast<size_t>(p);
        return static_cast<int64_t>(pos_);
    }
    int64_t Size() override {
        auto* f = File();
        return f ? static_cast<int64_t>(f->bytes.size()) : 0;
    }
    // Only the stream is marked closed; the file stays on the disk, and this stream sees no file
    // from then on.
    void Close() override { closed_ = true; }
    bool SetDosTime(uint32_t dosDateTime) override {
        auto* f = File();
        if (!f) return false;
        f->dosTime = dosDateTime;
        return true;
    }

private:
    // The file is looked up by path on every call. A file removed or moved after opening reads as
    // missing, and a new file at the same path is the one used.
    fuzz::MemoryFile* File() {
        if (closed_) return nullptr;
        auto& files = TheMemoryDisk().files;
        const auto it = files.find(path_);
        return it == files.end() ? nullptr : &it->second;
    }
    std::string path_;
    size_t pos_ = 0;
    bool closed_ = false;
};

}  // namespace

// An existing file is replaced by an empty one unless it is read-only. An empty path, a missing
// parent, or a path that names a directory throws EFCreateError.
std::unique_ptr<FileStream> CreateNewFile(const std::string& path) {
    auto& disk = TheMemoryDisk();
    const auto it = disk.files.find(path);
    const bool readOnly = it != disk.files.end() && (it->second.attributes & kAttrReadOnly);
    if (path.empty() || !disk.DirectoryExists(Parent(path)) || disk.DirectoryExists(path) || readOnly)
        throw EFCreateError("Cannot create file " + path);
    disk.files[path] = fuzz::MemoryFile{};
    return std::make_unique<MemoryFileStream>(path);
}

std::unique_ptr<FileStream> OpenFileRead(const std::string& path) {
    if (!TheMemoryDisk().files.count(path)) throw EFOpenError("Cannot open file " + path);
    return std::make_unique<MemoryFileStream>(path);
}

std::unique_ptr<FileStream> OpenExistingFile(const std::string& path) {
    if (!TheMemoryDisk().files.count(path)) throw EFOpenError(path + ": no such file");
    return std::make_unique<MemoryFileStream>(path);
}

// Refuses any existing file, then applies every rule of CreateNewFile.
std::unique_ptr<FileStream> CreateExclusiveFile(const std::string& path) {
    auto& disk = TheMemoryDisk();
    if (disk.files.count(path)) throw EFCreateError(path + ": file exists");
    return CreateNewFile(path);
}

// Files are checked before directories.
PathType GetPathType(const std::string& path) {
    auto& disk = TheMemoryDisk();
    if (disk.files.count(path)) return PathType::File;
    return disk.DirectoryExists(path) ? PathType::Directory : PathType::Missing;
}

// Two paths are the same file only when the strings are identical and that file exists.
bool SameFile(const std::string& a, const std::string& b) { return a == b && TheMemoryDisk().files.count(a) != 0; }

// Directories, roots included, answer kAttrDirectory before the file table is consulted.
uint32_t GetAttributes(const std::string& path) {
    auto& disk = TheMemoryDisk();
    if (disk.DirectoryExists(path)) return kAttrDirectory;
    const auto it = disk.files.find(path);
    return it == disk.files.end() ? kInvalidAttributes : it->second.attributes;
}

bool SetAttributes(const std::string& path, uint32_t attributes) {
    auto& files = TheMemoryDisk().files;
    const auto it = files.find(path);
    if (it == files.end()) return false;
    // The directory bit is stripped so a file never reports itself as a directory.
    it->second.attributes = attributes & ~kAttrDirectory;
    return true;
}

bool RemoveFile(const std::string& path) { return TheMemoryDisk().files.erase(path) != 0; }

// Makes one level at a time: "C:\a\b" fails unless "C:\a" exists. The name is stored without a
// trailing backslash, matching DirectoryExists.
bool MakeDirectory(const std::string& path) {
    auto& disk = TheMemoryDisk();
    if (path.empty() || !disk.DirectoryExists(Parent(path)) || disk.DirectoryExists(path) || disk.files.count(path))
        return false;
    std::string dir = path;
    while (!dir.empty() && dir.back() == '\\') dir.pop_back();
    disk.directories.insert(dir);
    return true;
}

// The drive argument is ignored. Any freeReport other than -2 is returned as is, for example -1 to
// make the query fail.
double DiskFreeBytes(int) {
    const auto& disk = TheMemoryDisk();
    if (disk.freeReport != -2) return disk.freeReport;
    return static_cast<double>(disk.capacity - disk.Used());
}

int64_t FileSize(const std::string& path) {
    const auto& files = TheMemoryDisk().files;
    const auto it = files.find(path);
    return it == files.end() ? -1 : static_cast<int64_t>(it->second.bytes.size());
}

uint32_t GetFileDosTime(const std::string& path) {
    const auto& files = TheMemoryDisk().files;
    const auto it = files.find(path);
    return it == files.end() ? 0 : it->second.dosTime;
}

// Any file at the destination is overwritten, and the destination's parent directory is not
// checked.
bool MoveFileReplace(const std::string& from, const std::string& to) {
    auto& files = TheMemoryDisk().files;
    const auto it = files.find(from);
    if (it == files.end()) return false;
    fuzz::MemoryFile moved = std::move(it->second);
    files.erase(it);
    files[to] = std::move(moved);
    return true;
}

std::string LastErrorText() { return "memory disk"; }

}  // namespace kelp::fs
