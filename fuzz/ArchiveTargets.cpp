// Archive targets: arbitrary bytes listed, and expanded by the component's whole walk
// onto a memory disk while its events rename, skip, stop and cancel.
#include <algorithm>
#include <set>

#include "archive/Archiver.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/MemoryDisk.h"
#include "fuzz/Targets.h"

namespace kelp::fuzz {

namespace {

using Bytes = std::vector<uint8_t>;

// IsOneOf folds a dynamic_cast over every listed type. It is true when e is, or derives from, any
// of them.
template <typename... E>
bool IsOneOf(const Exception& e) {
    return (... || (dynamic_cast<const E*>(&e) != nullptr));
}

// These are the errors a malformed archive header may raise. Any other exception from a listing
// breaks the property.
bool IsHeaderError(const Exception& e) {
    return IsOneOf<EInvalidHeader, EInvalidHeaderArchiveType, EUnrecognizedCompressionMethod>(e);
}

// kAcceptAnyId answers every recognize event with yes, so archives with an unknown identifier are
// walked too.
const TRecognizeEvent kAcceptAnyId = [](const std::string&, bool& recognized) { recognized = true; };

}  // namespace

// The first byte holds flags (bit 0 accepts any identifier) and the rest is the archive. A listing
// must either raise a header error or yield entries whose headers lie in order inside the stream.
void ListTarget(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t flags = in.Byte();
    const Bytes archive = in.Rest();
    ReadOnlyMemoryStream s(archive.data(), archive.size());
    TArchiver archiver;
    if (flags & 1) archiver.OnRecognize = kAcceptAnyId;
    TStringList list;
    try {
        archiver.ListArchiveEntries(s, list);
    } catch (const Exception& e) {
        Require(IsHeaderError(e), std::string("listing raised ") + e.what());
        return;
    }
    const auto total = static_cast<int64_t>(archive.size());
    Require(list.Empty() || total >= kArchiveHeaderSize + kEntryHeaderSize, "entries listed from a short stream");
    int64_t previousEnd = kArchiveHeaderSize;
    for (size_t i = 0; i < list.Count(); ++i) {
        const auto info = list.ObjectAs<TCompressedFileInfo>(i);
        Require(info != nullptr, "a listed entry has no information attached");
        const int64_t at = info->HeaderOffset;
        Require(at >= previousEnd, "entries overlap or go backwards");
        // The next entry may start only after this header and its name. A header at 20 with the
        // name "A.TXT" ends at 20 + kEntryHeaderSize + 5.
        previousEnd = at + kEntryHeaderSize + static_cast<int64_t>(list[i].size());
        Require(previousEnd <= total, "an entry's header and name run past the archive");
    }
    // The walk is a function of the bytes: a second listing gives the same.
    ReadOnlyMemoryStream again(archive.data(), archive.size());
    TStringList second;
    // This call sits outside the try because the same bytes already listed once without an
    // exception. Anything thrown here escapes the target.
    archiver.ListArchiveEntries(again, second);
    Require(second.Count() == list.Count(), "a second listing differs");
}

// The control fields are read in this order: flags, cancel call, disk byte, key word, then two
// words of entry actions. Everything after them is the archive.
void ExpandTarget(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const uint8_t flags = in.Byte();
    const uint8_t cancelAt = in.Byte();  // the progress call, over the whole walk, that cancels; 0: none
    const uint8_t disk = in.Byte();
    const int32_t key = static_cast<int32_t>(in.Word());
    const uint64_t actions = in.Word() | uint64_t{in.Word()} << 32;  // a byte per entry, in turn
    const Bytes archive = in.Rest();

    auto& memory = TheMemoryDisk();
    // Capacity is 2^(13 + (disk & 7)) bytes. For example, disk = 3 gives 1 << 15 << 1 = 64 KiB.
    memory.Reset(int64_t{1} << (12 + (disk & 7)) << 1);  // 8 KiB to 1 MiB
    if (disk & 0x10) memory.freeReport = -1;             // the free-space query fails
    const std::string target = "C:\\target";
    // The target directory is made up front because the memory file layer only creates files
    // inside directories that already exist.
    memory.directories.insert(target);

    TArchiver archiver;
    archiver.SetTargetPath(target);
    archiver.MakeDirectories = flags & 1;
    archiver.ExceptionOnFileError = flags & 2;
    archiver.CheckSpaceBeforeExpand = flags & 4;
    archiver.Key = (flags & 0x10) ? key : 0;
    if (flags & 0x20) archiver.OnRecognize = kAcceptAnyId;
    int progressCalls = 0;
    if (flags & 0x40) {
        archiver.OnShowProgress = [&](int32_t& percent) {
            Require(percent >= 0 && percent <= 100, "progress out of range: " + std::to_string(percent));
            // The counter runs over the whole walk, not per entry. Because it is at least 1 after
            // the increment, a cancelAt of 0 never matches. A percent of -1 is the cancel request.
            if (++progressCalls == cancelAt) percent = -1;
        };
    }
    if (flags & 0x80) {
        // The custom method: copies what it is given, as an application's handler might.
        archiver.OnExpand = [](Stream& dest, Stream& source, int32_t sourceSize, int32_t, const std::string&,
                               uint32_t& checksum) {
            uint8_t buffer[4096];
            // The handler copies at most 64 KiB of the entry in 4096-byte pieces. It stops early
            // when the source runs dry and folds each piece into the running ByteSum.
            int32_t left = std::min(sourceSize, int32_t{1} << 16);
            while (left > 0) {
                const int32_t got = source.Read(buffer, std::min<int32_t>(left, sizeof buffer));
                if (got <= 0) break;
                dest.WriteBuffer(buffer, got);
                checksum = ByteSum(buffer, static_cast<size_t>(got), checksum);
                left -= got;
            }
        };
    }
    std::set<std::string> sanctioned;  // every path an event handed back
    int entry = 0;
    archiver.OnCheckFile = [&](std::string& path, TCProcessMode mode) {
        Require(mode == cmExpand, "expansion asked with another mode");
        // Entry n uses the low three bits of action byte n % 8, so the actions repeat after eight
        // entries; entry 9 reuses byte 1. The values 0 and 5 to 7 keep the proposed path.
        switch ((actions >> (8 * (entry % 8))) & 7) {
            case 1: path = std::string("C:\\renamed\\").append(std::to_string(entry)); break;  // a directory that may not exist
            case 2: path.clear(); break;                                     // skip
            case 3: path.assign(1, '*'); break;                              // stop
            case 4: path = std::string(target).append("\\same"); break;       // several entries onto one file
            default: break;                                                  // as proposed
        }
        ++entry;
        // Records every destination the handler approved, leaving out skip and stop. The disk
        // checks below compare against this set.
        if (!path.empty() && path != "*") sanctioned.insert(path);
    };

    TStringList list;
    TStringList* selection = nullptr;
    if (flags & 8) {
        // Every other listed name, one of them in other letter case.
        ReadOnlyMemoryStream listing(archive.data(), archive.size());
        TStringList names;
        try {
            TArchiver lister;
            if (flags & 0x20) lister.OnRecognize = kAcceptAnyId;
            lister.ListArchiveEntries(listing, names);
        } catch (const Exception&) {
        }
        // Keeps names 0, 2, 4 and so on, with name 2 uppercased to test how a name in other letter
        // case is matched. A failed listing is swallowed, leaving whatever names it gathered.
        for (size_t i = 0; i < names.Count(); i += 2) {
            std::string name = names[i];
            if (i == 2) std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
            list.Add(name);
        }
        selection = &list;
    }

    ReadOnlyMemoryStream s(archive.data(), archive.size());
    bool finished = false;
    try {
        archiver.ExpandArchiveEntries(s, selection);
        finished = true;
    } catch (const Exception& e) {
        // Any exception type outside these lists breaks the property.
        Require(IsHeaderError(e) || IsOneOf<EInsufficientDiskSpace, EBadChecksum, EInvalidKey, ELZHBadDecodeTable,
                                            EFCreateError, EInOutError, EWriteError>(e),
                std::string("the walk raised ") + e.what());
    }
    for (const auto& [path, file] : memory.files)
        Require(sanctioned.count(path) != 0, "a file was made where no event sent it: " + path);
    for (const auto& dir : memory.directories) {
        // A directory is allowed when it is the target or a leading component of some sanctioned
        // path. For example, "C:\renamed" is allowed for "C:\renamed\3".
        const bool onAPath = dir == target || std::any_of(sanctioned.begin(), sanctioned.end(), [&](const auto& p) {
                                 return p.rfind(dir + "\\", 0) == 0;
                             });
        Require(onAPath, "a directory was made off every sanctioned path: " + dir);
    }
    // Write clamps each write to the free room, so the disk's total must never pass its capacity.
    Require(memory.Used() <= memory.capacity, "more written than the disk holds");
    // Only a walk that finished with a selection must have produced every selected name, compared
    // as an exact path on the disk.
    if (finished && selection) {
        for (const auto& line : list) Require(memory.files.count(line.Text) != 0, "a reported file is missing: " + line.Text);
    }
}

}  // namespace kelp::fuzz
