/*
 * Reads archives. One routine walks the entries to list them, and another expands them into files
 * under the target path, checking free space, creating folders, checking checksums and the key,
 * and setting each file's time and attributes. An entry's data is decoded through the shared codec
 * state for its method, or handed to the OnExpand callback for the custom method. OnCheckFile may
 * rename, skip or stop each file. When a list is given, only entries named in it are written, and
 * the list is then replaced by the paths written.
 */
#include "archive/Archiver.h"

#include <algorithm>
#include <cctype>

#include "archive/FileSystem.h"
#include "archive/codec/Methods.h"
#include "archive/codec/MethodRoutines.h"

namespace kelp {

namespace {

// Stands for "no limit" in the free-space check.
constexpr int32_t kMaxInt = 2147483647;
constexpr int kSmallestEntryArchive = kArchiveHeaderSize + kEntryHeaderSize;  // 46

// Passes over an entry's data. A negative size would walk backwards over the
// same header again and again, so damaged sizes never move the stream back.
void SkipData(Stream& s, const EntryHeader& e) {
    if (e.CompressedSize > 0) s.Seek(e.CompressedSize, SeekOrigin::Current);
}

}  // namespace

TArchiver::TArchiver() : codec_(std::make_unique<TCodecState>()) {}
TArchiver::~TArchiver() = default;

void TArchiver::SetTargetPath(const std::string& value) {
    targetPath_ = value;
    // An empty path stays empty; "C:\Kelp" becomes "C:\Kelp\", so entry names can be joined on
    // directly.
    if (!targetPath_.empty() && targetPath_.back() != '\\') targetPath_ += '\\';
}

bool TArchiver::WalkEntries(Stream& s, ArchiveHeader& header, std::string& methodId, const EntryVisitor& onEntry) {
    // With fewer bytes left than an archive header and one entry header, it returns false without
    // reading anything.
    if (s.Size() - s.Position() < kSmallestEntryArchive) return false;
    header = ReadArchiveHeader(s, methodId, OnRecognize);
    EntryHeader e;
    std::string name;
    while (ReadEntryHeader(s, e, name)) {
        const int64_t dataPos = s.Position();
        // The header offset is the data position less the entry header and the name, with a
        // negative name length counted as zero.
        onEntry(e, name, dataPos - kEntryHeaderSize - std::max<int>(e.NameLength, 0));
        // The position is restored after the visitor, so its reads cannot shift the walk.
        s.SetPosition(dataPos);
        SkipData(s, e);
    }
    return true;
}

void TArchiver::ListArchiveEntries(Stream& s, TStringList& list) {
    ArchiveHeader header;
    std::string methodId;
    WalkEntries(s, header, methodId, [&](const EntryHeader& e, const std::string& name, int64_t headerOffset) {
        auto info = std::make_shared<TCompressedFileInfo>();
        // The header facts are copied through the EntryFacts base; the offset and the lock flag
        // are then added.
        static_cast<EntryFacts&>(*info) = e;
        info->HeaderOffset = static_cast<int32_t>(headerOffset);
        info->Locked = e.Lock > 0;
        list.Add(name, std::move(info));
    });
}

void TArchiver::ExpandArchiveEntries(Stream& s, TStringList* list) {
    TStringList written;
    std::string methodId;
    // Unlike WalkEntries, this read has no minimum size check in front of it.
    const ArchiveHeader header = ReadArchiveHeader(s, methodId, OnRecognize);
    int64_t total = 0;
    EntryHeader e;
    std::string name;
    // The walk ends once the sizes add up to TotalSize; an empty entry adds nothing,
    // so empty files after the last full one are still written.
    while (ReadEntryHeader(s, e, name) && (total < header.TotalSize || e.UncompressedSize == 0)) {
        // An entry left out of the list is skipped, but its size still counts toward the total.
        if (list && list->IndexOf(name) < 0) {
            SkipData(s, e);
            total += e.UncompressedSize;
            continue;
        }
        std::string path = (!name.empty() && name[0] == '\\') ? name : targetPath_ + name;
        if (OnCheckFile) {
            OnCheckFile(path, cmExpand);
            // A skip here adds nothing to the total, so the walk then goes on until
            // ReadEntryHeader finds no more entries.
            if (path.empty()) {
                SkipData(s, e);
                continue;
            }
            // "*" stops the expansion; files written before it stay, and the list is still
            // replaced.
            if (path == "*") break;
        }
        if (FreeSpaceFor(path) < e.UncompressedSize)
            throw EInsufficientDiskSpace(InsufficientDiskSpaceMessage(path));
        // The entry's folder chain is created before the file is created.
        if (MakeDirectories) CreateDirectoryPath(ExtractFilePath(path));

        std::unique_ptr<fs::FileStream> file;
        try {
            file = fs::CreateNewFile(path);
        } catch (const EFCreateError&) {
            // Otherwise a file that cannot be created is passed over and the walk goes on.
            if (ExceptionOnFileError) throw;
            SkipData(s, e);
            continue;
        }
        try {
            ExpandEntry(*file, s, e, methodId);
        } catch (const EInvalidKey&) {
            // With a wrong key the partial file is removed; any other error keeps it and still
            // sets its attributes.
            file->Close();
            fs::RemoveFile(path);
            throw;
        } catch (...) {
            file->Close();
            fs::SetAttributes(path, e.Attributes);
            throw;
        }
        file->SetDosTime(e.DateTime);
        written.Add(path);
        file->Close();
        fs::SetAttributes(path, e.Attributes);
        total += e.UncompressedSize;
    }
    // The list ends up holding the written paths in the order they were written.
    if (list) {
        list->Clear();
        for (const auto& line : written) list->Add(line.Text);
    }
}

void TArchiver::ExpandEntry(Stream& dest, Stream& source, const EntryHeader& e, const std::string& methodId) {
    // A locked entry with no key fails before any of its data is read.
    if (e.Lock > 0 && Key == 0) throw EInvalidKey(kInvalidKeyMessage);
    uint32_t sum = 0;
    if (e.Method == kMethodCustom) {
        // Without an OnExpand callback nothing is written, and the checksum stays 0.
        if (OnExpand) OnExpand(dest, source, e.CompressedSize, e.UncompressedSize, methodId, sum);
    } else if (e.Method < kMethodCount) {
        try {
            ProcessStream(dest, source, e.CompressedSize, e.UncompressedSize, e.Method, sum, e.Lock == 2);
        } catch (const ELZHBadDecodeTable&) {
            // On a locked entry a bad decode table is reported as a wrong key.
            if (e.Lock > 0) throw EInvalidKey(kInvalidKeyMessage);
            throw;
        }
    }
    // Accepted in this order: a matching checksum, a stored entry with checksum 0, or a locked
    // entry where Key plus the checksum matches; with Key 5 and a checksum of 100, a stored 105
    // passes.
    if (sum == e.Checksum) return;
    if (e.Checksum == 0 && e.Method == kMethodNone) return;
    if (e.Lock > 0) {
        if (static_cast<uint32_t>(Key) + sum == e.Checksum) return;
        throw EInvalidKey(kInvalidKeyMessage);
    }
    throw EBadChecksum(kBadChecksumMessage);
}

int32_t TArchiver::ProcessStream(Stream& dest, Stream& source, int32_t sourceSize, int32_t destSize,
                                 uint8_t method, uint32_t& checksum, bool scrambled) {
    const CodecResult r = RunCodec(*codec_, RoutineFor<CodecDirection::Expand>(method),
                                   {.Direction = CodecDirection::Expand,
                                    .Dest = dest,
                                    .Source = source,
                                    .SourceSize = sourceSize,
                                    .DestSize = destSize,
                                    .Key = Key,
                                    .Scrambled = scrambled,
                                    .OnProgress = OnShowProgress});
    if (!r.Cancelled) checksum = r.Checksum;  // a cancel at the start leaves it as it was
    return r.Count;
}

int32_t TArchiver::FreeSpaceFor(const std::string& path) const {
    if (!CheckSpaceBeforeExpand) return kMaxInt;
    int drive = 0;
    if (path.size() > 1 && path[1] == ':')
        drive = std::toupper(static_cast<unsigned char>(path[0])) - 64;
    const double freeBytes = fs::DiskFreeBytes(drive);
    if (!(freeBytes < kMaxInt)) return kMaxInt;
    int64_t available = static_cast<int64_t>(freeBytes);
    // A file about to be replaced gives its room back.
    const int64_t existing = fs::FileSize(path);
    if (existing >= 0) {
        if (existing + available < kMaxInt)
            available += existing;
        else
            return kMaxInt;
    }
    return static_cast<int32_t>(available);
}

bool TArchiver::IsDirectory(const std::string& path) { return fs::IsDirectory(path); }

void TArchiver::CreateDirectoryPath(const std::string& path) {
    if (path.empty()) return;
    std::string dir = path;
    if (dir.back() == '\\') dir.pop_back();
    // A trailing backslash is dropped first; then "C:\A\B\" recurses through "C:\A" down to "C:",
    // which is too short and stops, and C:\A and then C:\A\B are created as the recursion returns.
    if (dir.size() >= 3 && !IsDirectory(dir)) {
        // A ':' inside a name reads as a drive end: such a parent is the path itself.
        const std::string parent = ExtractFilePath(dir);
        if (parent.size() < dir.size()) CreateDirectoryPath(parent);
        // A failed creation throws with the system's error text.
        if (!fs::MakeDirectory(dir))
            throw EInOutError("Cannot create directory " + dir + ": " + fs::LastErrorText());
    }
}

}  // namespace kelp
