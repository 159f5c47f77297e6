// zarc's strict walk: arbitrary bytes scanned as an archive, then every entry the
// scan finds sound decoded as `zarc test` does. Entries stay within their own data,
// in order and apart; a decoded entry is exactly its size; only the named errors come.
#include <algorithm>

#include "archive/ArchiveErrors.h"
#include "archive/StrictEntryDecode.h"
#include "fuzz/FuzzInput.h"
#include "fuzz/Targets.h"
#include "tools/zarc/ArchiveScan.h"

namespace kelp::fuzz {

namespace {

// Counts what it takes, up to a small disk's worth; then a write comes up short.
class SmallDisk : public Stream {
public:
    static constexpr int64_t kRoom = int64_t{1} << 20;
    int64_t written = 0;
    int32_t Read(void*, int32_t) override { return 0; }
    int32_t Write(const void*, int32_t n) override {
        const auto take = static_cast<int32_t>(std::min<int64_t>(std::max(n, 0), kRoom - written));
        written += take;
        return take;
    }
    int64_t Seek(int64_t, SeekOrigin) override { return written; }
    int64_t Size() override { return written; }
};

}  // namespace

void ZarcWalkTarget(const uint8_t* data, size_t size) {
    FuzzInput in(data, size);
    const int32_t key = static_cast<int32_t>(in.Word());
    const std::vector<uint8_t> bytes = in.Rest();
    ReadOnlyMemoryStream s(bytes.data(), bytes.size());
    zarc::ScannedArchive archive;
    try {
        archive = zarc::ScanArchive(s);
    } catch (const Exception&) {
        return;  // no archive at all: a message, nothing else
    }
    const auto total = static_cast<int64_t>(bytes.size());
    int64_t previousEnd = kArchiveHeaderSize;
    for (const auto& e : archive.entries) {
        Require(e.headerOffset >= previousEnd, "entries overlap or go backwards");
        Require(e.dataOffset == e.headerOffset + kEntryHeaderSize + static_cast<int64_t>(e.name.size()),
                "an entry's data does not follow its name");
        const int64_t end = e.dataOffset + std::max<int32_t>(e.header.CompressedSize, 0);
        if (e.damage.empty()) Require(end <= total, "a sound entry's data runs past the archive");
        previousEnd = std::min(end, total);
    }
    TCodecState codec;
    for (const auto& e : archive.entries) {
        if (!e.damage.empty()) continue;
        s.SetPosition(e.dataOffset);
        SmallDisk disk;
        bool whole = false;
        try {
            DecodeEntryStrict(codec, s, e.header, key, disk);
            whole = true;
        } catch (const Exception& x) {
            const bool named = dynamic_cast<const DamagedEntryError*>(&x) || dynamic_cast<const EInvalidKey*>(&x) ||
                               dynamic_cast<const EBadChecksum*>(&x) || dynamic_cast<const EWriteError*>(&x);
            Require(named, std::string("strict decoding raised ") + x.what());
        }
        Require(s.Position() <= e.dataOffset + e.header.CompressedSize, "decoding read into the next entry");
        Require(disk.written <= std::max(e.header.UncompressedSize, 0), "decoded past the entry's size");
        if (whole) Require(disk.written == e.header.UncompressedSize, "a whole entry is not exactly its size");
    }
}

}  // namespace kelp::fuzz
