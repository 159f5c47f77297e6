/*
 * Decodes one archive entry under strict checks. Headers that cannot be decoded are refused before
 * anything is read. The codec reads through an EntryDataSource limited to the entry's data and
 * writes through a BoundedSink limited to its size. Afterwards the output length, the use of all
 * the data and the checksum are checked in turn. Failures surface as DamagedEntryError,
 * EInvalidKey or EBadChecksum. For locked entries, damage messages note that the key may be the
 * cause.
 */
#include "archive/StrictEntryDecode.h"

#include <limits>

#include "archive/ArchiveErrors.h"
#include "archive/EntryDataSource.h"
#include "archive/FileSystem.h"
#include "archive/codec/Methods.h"
#include "archive/codec/MethodRoutines.h"

namespace kelp {

namespace {

// Passes the decoded bytes on while they fit the entry's size; one more byte
// stops the run, so a damaged stream cannot fill the disk.
class BoundedSink : public Stream {
public:
    // The limit is stored as 64 bits, so the subtraction limit_ - written_ cannot overflow.
    BoundedSink(Stream& dest, int32_t limit) : dest_(dest), limit_(limit) {}
    int32_t Read(void*, int32_t) override { return 0; }
    int32_t Write(const void* buffer, int32_t count) override {
        if (count <= 0) return 0;
        // For example, with a limit of 100, 96 already written and a chunk of 8, the chunk is
        // refused because 8 > 4. None of it reaches dest.
        if (count > limit_ - written_)
            throw DamagedEntryError("data decodes to more than the entry's size of " + std::to_string(limit_) + " bytes");
        // A short write counts as a write error and carries the OS error text.
        if (dest_.Write(buffer, count) != count) throw EWriteError(fs::LastErrorText());
        written_ += count;
        return count;
    }
    int64_t Seek(int64_t, SeekOrigin) override { return written_; }
    int64_t Size() override { return written_; }
    int64_t Written() const { return written_; }

private:
    Stream& dest_;
    int64_t limit_;
    int64_t written_ = 0;
};

}  // namespace

// Returns an empty string when the entry is decodable. The custom-method test comes before the
// range test so CUS gets its own message.
std::string UndecodableReason(const EntryHeader& e) {
    if (e.CompressedSize < 0) return "negative data size (" + std::to_string(e.CompressedSize) + ")";
    if (e.UncompressedSize < 0) return "negative size (" + std::to_string(e.UncompressedSize) + ")";
    if (e.Method == kMethodCustom) return "method CUS is the application's own and cannot be decoded";
    if (e.Method >= kMethodCount) return "method byte " + std::to_string(e.Method) + " names no method";
    return {};
}

void DecodeEntryStrict(TCodecState& codec, Stream& archive, const EntryHeader& e, int32_t key, Stream& dest,
                       const std::function<void(int64_t)>& onRead) {
    if (const std::string reason = UndecodableReason(e); !reason.empty()) throw DamagedEntryError(reason);
    // Any positive Lock counts as locked. Lock == 2 also makes the run unscramble.
    const bool locked = e.Lock > 0;
    // A locked entry with no key is refused before any data is read.
    if (locked && key == 0) throw EInvalidKey(kInvalidKeyMessage);
    // Only the two bit decoders get the zero-byte lookahead. NON and RLE stop exactly at the end
    // of their input.
    const bool bitStream = e.Method == kMethodLzh || e.Method == kMethodLh5;
    EntryDataSource source(archive, e.CompressedSize,
                           bitStream ? EntryDataSource::End::Lookahead : EntryDataSource::End::Exact, onRead);
    BoundedSink sink(dest, e.UncompressedSize);
    // A scrambled entry decoded with a wrong key is garbage: its damage may be the key's.
    const std::string keyHint = locked ? " (or the key is wrong)" : "";
    uint32_t sum = 0;
    try {
        // The source, not the run, decides where the data ends.
        sum = RunCodec(codec, RoutineFor<CodecDirection::Expand>(e.Method),
                       {.Direction = CodecDirection::Expand,
                        .Dest = sink,
                        .Source = source,
                        .SourceSize = std::numeric_limits<int32_t>::max(),
                        .DestSize = e.UncompressedSize,
                        .Key = key,
                        .Scrambled = e.Lock == 2})
                  .Checksum;
    } catch (const DataExhaustedError& ex) {
        throw DamagedEntryError(ex.Message() + keyHint);
    } catch (const DamagedEntryError& ex) {
        throw DamagedEntryError(ex.Message() + keyHint);
    } catch (const ELZHBadDecodeTable&) {
        // A bad table in a locked entry is taken to mean a wrong key.
        if (locked) throw EInvalidKey(kInvalidKeyMessage);
        throw DamagedEntryError("the coded data holds a table that cannot be decoded");
    } catch (const EUnableToCompress&) {
        throw DamagedEntryError("data decodes to more than 2 GB" + keyHint);
    }
    // Catches output that stopped short of the size. Output past the size was already stopped by
    // the sink.
    if (sink.Written() != e.UncompressedSize)
        throw DamagedEntryError("data decodes to " + std::to_string(sink.Written()) + " bytes, not the entry's size of " +
                            std::to_string(e.UncompressedSize) + keyHint);
    // Coded data the decoder left unread means the stream ended early.
    if (source.Delivered() < e.CompressedSize)
        throw DamagedEntryError("the coded data ends " + std::to_string(e.CompressedSize - source.Delivered()) +
                            " bytes before the entry's data does" + keyHint);
    if (sum == e.Checksum) return;
    // Stored entries may carry no checksum at all.
    if (e.Checksum == 0 && e.Method == kMethodNone) return;
    if (locked) {
        // A locked entry's checksum is the key plus the byte sum, wrapping in 32 bits. For
        // example, key 5 and sum 1000 match 1005. A locked entry whose sum fails is reported as a
        // key error.
        if (static_cast<uint32_t>(key) + sum == e.Checksum) return;
        throw EInvalidKey(kInvalidKeyMessage);
    }
    throw EBadChecksum(kBadChecksumMessage);
}

}  // namespace kelp
