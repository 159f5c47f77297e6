/*
 * Walks an archive's entries front to back through a buffered reader, recording each entry's
 * header, name and offsets, and any damage visible without decoding. ScanArchive rewinds the
 * stream, reads the archive header straight from it, then moves the reader past that header and
 * repeats three steps: the fixed-size entry header, the name, then a jump to the end of the data.
 * A truncated entry or one with a negative size stops the walk. Only a walk that reaches the end
 * compares the sum of the entries' uncompressed sizes with the header's total.
 */
#include "tools/zarc/ArchiveScan.h"

#include <algorithm>
#include <cstring>

#include "archive/ArchiveErrors.h"
#include "archive/StrictEntryDecode.h"
#include "tools/zarc/ShowName.h"

namespace zarc {

namespace {

// Reads the archive front to back in large blocks: a walk over many small entries
// must not cost a system call per field.
class ForwardReader {
public:
    explicit ForwardReader(kelp::Stream& s) : s_(s), size_(s.Size()) {}
    int64_t Size() const { return size_; }
    int64_t Position() const { return pos_; }
    int64_t Left() const { return size_ - pos_; }
    // Exactly n bytes from the current position, or false (at the end).
    bool Take(void* to, size_t n) {
        auto* out = static_cast<uint8_t*>(to);
        while (n > 0) {
            if (bufPos_ == buf_.size() && !Fill()) return false;
            const size_t k = std::min(n, buf_.size() - bufPos_);
            std::memcpy(out, buf_.data() + bufPos_, k);
            bufPos_ += k;
            pos_ += static_cast<int64_t>(k);
            out += k;
            n -= k;
        }
        return true;
    }
    void SkipTo(int64_t pos) {
        const int64_t ahead = pos - pos_;
        // A target inside the bytes still buffered is reached by moving the buffer index. Any
        // other target, backwards or farther ahead, drops the buffer and seeks the stream, so the
        // next Take refills from there.
        if (ahead >= 0 && ahead <= static_cast<int64_t>(buf_.size() - bufPos_)) {
            bufPos_ += static_cast<size_t>(ahead);
        } else {
            buf_.clear();
            bufPos_ = 0;
            s_.SetPosition(pos);
        }
        pos_ = pos;
    }

private:
    bool Fill() {
        buf_.resize(1 << 16);
        // A read of zero or fewer bytes leaves the buffer empty and reports the end, so Take
        // returns false instead of copying stale bytes.
        const int32_t got = s_.Read(buf_.data(), static_cast<int32_t>(buf_.size()));
        buf_.resize(got > 0 ? static_cast<size_t>(got) : 0);
        bufPos_ = 0;
        return got > 0;
    }

    kelp::Stream& s_;
    int64_t size_;
    int64_t pos_ = 0;
    std::vector<uint8_t> buf_;
    size_t bufPos_ = 0;
};

std::string Bytes(int64_t n) { return std::to_string(n) + (n == 1 ? " byte" : " bytes"); }

}  // namespace

ScannedArchive ScanArchive(kelp::Stream& s) {
    ScannedArchive a;
    s.SetPosition(0);
    ForwardReader in(s);
    if (in.Size() < kelp::kArchiveHeaderSize)
        throw kelp::EInvalidHeader("not an archive: " + Bytes(in.Size()) + ", fewer than the " +
                                   std::to_string(kelp::kArchiveHeaderSize) + " of an archive header");
    // The header is read from the stream itself, not through the reader, so the reader's position
    // is set past the header afterwards.
    a.header = kelp::ReadArchiveHeader(s, a.methodId, nullptr);
    in.SkipTo(kelp::kArchiveHeaderSize);

    int64_t total = 0;
    bool walkedToTheEnd = true;
    while (in.Left() > 0) {
        ScannedEntry e;
        e.headerOffset = in.Position();
        uint8_t raw[kelp::kEntryHeaderSize];
        if (!in.Take(raw, sizeof raw)) {
            a.problems.push_back("the last " + Bytes(in.Size() - e.headerOffset) + " do not form a whole entry");
            walkedToTheEnd = false;
            break;
        }
        e.header = kelp::DecodeEntryHeader(raw);
        if (e.header.NameLength < 0) {
            a.problems.push_back("the entry header at offset " + std::to_string(e.headerOffset) +
                                 " has a negative name length; nothing from there on can be read");
            walkedToTheEnd = false;
            break;
        }
        e.name.resize(static_cast<size_t>(e.header.NameLength));
        if (!in.Take(e.name.data(), e.name.size())) {
            a.problems.push_back("the last " + Bytes(in.Size() - e.headerOffset) + " do not form a whole entry");
            walkedToTheEnd = false;
            break;
        }
        e.dataOffset = in.Position();
        e.damage = kelp::UndecodableReason(e.header);
        // Computed before the sign check. With a negative size the value is never used, since the
        // walk stops before SkipTo.
        const int64_t dataEnd = e.dataOffset + e.header.CompressedSize;
        if (e.header.CompressedSize < 0) {
            a.problems.push_back("entry " + ShowName(e.name) +
                                 " has a negative data size; nothing after it can be found");
            walkedToTheEnd = false;
        } else if (dataEnd > in.Size()) {
            // A data end past the file is charged to the entry itself and the entry is still
            // listed, but as the last one.
            e.damage = "the archive ends " + Bytes(dataEnd - in.Size()) + " before the entry's data does";
            walkedToTheEnd = false;
        }
        // Even a cut-off last entry adds to the total; the comparison below is skipped in that
        // case anyway.
        total += e.header.UncompressedSize;
        a.entries.push_back(std::move(e));
        if (!walkedToTheEnd) break;
        in.SkipTo(dataEnd);
    }
    // Only a complete walk can tell: a cut-off archive has said so already.
    if (walkedToTheEnd && total != a.header.TotalSize)
        a.problems.push_back("the header's total size " + std::to_string(a.header.TotalSize) +
                             " disagrees with the entries' sizes, which add up to " + std::to_string(total));
    return a;
}

}  // namespace zarc
