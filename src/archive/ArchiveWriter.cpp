/*
 * Writes a multi-entry archive into a stream. The constructor writes an archive header with a
 * total size of zero. Each AddEntry writes an entry header and the name, then the data, and then
 * returns to patch that header with the method, the compressed size and the checksum. Finish
 * rewrites the archive header with the summed plain sizes. With several candidate methods, trial
 * compressions into a counting stream choose the smallest, and a method that gives up falls back
 * to storing the bytes.
 */
#include "archive/ArchiveWriter.h"

#include <limits>

#include "archive/codec/MethodRoutines.h"

namespace kelp {

namespace {

bool IsWritableMethod(uint8_t m) {
    // Only these four methods can be written; AddEntry rejects any other before it writes
    // anything.
    return m == kMethodNone || m == kMethodRle || m == kMethodLzh || m == kMethodLh5;
}

}  // namespace

ArchiveWriter::ArchiveWriter(Stream& dest, const std::string& methodId, int32_t key)
    : dest_(dest), methodId_(methodId), key_(key), codec_(std::make_unique<TCodecState>()) {
    // The start is kept so that Finish can come back and rewrite this header.
    archiveStart_ = dest_.Position();
    uint8_t raw[kArchiveHeaderSize];
    EncodeArchiveHeader(BuildArchiveHeader(methodId_, 0, caMulti, key_), raw);
    dest_.WriteBuffer(raw, kArchiveHeaderSize);
}

ArchiveWriter::~ArchiveWriter() = default;

// Compresses into a counter without writing anything and returns the size it would take, or -1
// when the method gives up.
int64_t ArchiveWriter::MeasureMethod(Stream& source, int64_t sourceStart, int32_t size, uint8_t method) {
    CountingStream counter;
    source.SetPosition(sourceStart);
    try {
        RunCodec(*codec_, RoutineFor<CodecDirection::Compress>(method),
                 {.Direction = CodecDirection::Compress, .Dest = counter, .Source = source, .SourceSize = size,
                  .Key = key_});
    } catch (const EUnableToCompress&) {
        return -1;
    }
    return counter.Size();
}

// Returns false only when the method gives up, with dest moved back to where the data began; any
// size mismatch throws.
bool ArchiveWriter::TryWrite(Stream& source, int64_t sourceStart, int32_t size, uint8_t method,
                             const TShowProgressEvent& onProgress, EntryHeader& header) {
    const int64_t dataStart = dest_.Position();
    source.SetPosition(sourceStart);
    CodecResult run;
    try {
        run = RunCodec(*codec_, RoutineFor<CodecDirection::Compress>(method),
                       {.Direction = CodecDirection::Compress, .Dest = dest_, .Source = source, .SourceSize = size,
                        .Key = key_, .OnProgress = onProgress});
    } catch (const EUnableToCompress&) {
        // Full blocks may already stand in dest; the stored bytes that follow cover them.
        dest_.SetPosition(dataStart);
        return false;
    }
    // For example, a stated size of 100 with only 60 bytes left in the source moves it by 60 and
    // throws.
    if (source.Position() - sourceStart != size)
        throw EReadError("Stream read error");  // the source ended before its stated size
    if (dest_.Position() - dataStart != run.Count) throw EWriteError("Stream write error");
    header.Method = method;
    header.CompressedSize = run.Count;
    // A locked entry stores the checksum plus the key, the sum the expander tests with Key plus
    // its own checksum; the addition wraps in 32 bits.
    header.Checksum = run.Checksum + (header.Lock > 0 ? static_cast<uint32_t>(key_) : 0u);
    return true;
}

const WrittenEntry& ArchiveWriter::AddEntry(const WriterEntryInfo& info, Stream& source, int32_t size,
                                            const std::vector<uint8_t>& methods,
                                            const TShowProgressEvent& onProgress) {
    // Any AddEntry after Finish throws.
    if (finished_) throw Exception("The archive is already complete");
    if (size < 0) throw Exception("Invalid entry size for " + info.Name);
    // The name length must fit the header's 16-bit field, so it can be at most 32767.
    if (info.Name.size() > static_cast<size_t>(std::numeric_limits<int16_t>::max()))
        throw Exception("Entry name too long: " + info.Name);
    // The plain sizes, this one included, must stay within int32 because Finish stores their total
    // as int32.
    if (totalSize_ + size > std::numeric_limits<int32_t>::max())
        throw Exception("Archive too large: the plain sizes must add up to less than 2 GB");
    for (uint8_t m : methods)
        if (!IsWritableMethod(m)) throw Exception("Method cannot be written: " + std::to_string(m));

    const int64_t headerPos = dest_.Position();
    const int64_t sourceStart = source.Position();
    EntryHeader header;
    // This first header is a placeholder: the method, compressed size and checksum are only known
    // after the data is written, and are patched in below.
    header.NameLength = static_cast<int16_t>(info.Name.size());
    header.DateTime = info.DateTime;
    header.Attributes = info.Attributes;
    header.UncompressedSize = size;
    // A keyed archive marks each entry with lock 2, the value the expander treats as scrambled.
    header.Lock = key_ != 0 ? 2 : 0;
    uint8_t raw[kEntryHeaderSize];
    EncodeEntryHeader(header, raw);
    dest_.WriteBuffer(raw, kEntryHeaderSize);
    dest_.WriteBuffer(info.Name.data(), static_cast<int32_t>(info.Name.size()));

    // With several candidates, trial runs pick the smallest; only that one is written,
    // and only when it is smaller than the plain bytes.
    uint8_t chosen = methods.empty() ? static_cast<uint8_t>(kMethodNone) : methods.front();
    // For example, with size 1000 and candidates None, Rle and Lzh measuring 700 and 400, Lzh is
    // chosen; if both measured 1000 or more, the bytes are stored. A single method is used without
    // measuring, and an empty list means stored.
    if (methods.size() > 1) {
        int64_t best = size;
        chosen = kMethodNone;
        for (uint8_t m : methods) {
            if (m == kMethodNone) continue;
            const int64_t n = MeasureMethod(source, sourceStart, size, m);
            if (n >= 0 && n < best) {
                best = n;
                chosen = m;
            }
        }
    }
    // A chosen method that gives up during the real write is followed by a stored write from the
    // same data start.
    if (chosen == kMethodNone || !TryWrite(source, sourceStart, size, chosen, onProgress, header)) {
        if (!TryWrite(source, sourceStart, size, kMethodNone, onProgress, header))
            throw EUnableToCompress(kUnableToCompressMessage);  // stored bytes always fit their budget
    }

    // The end is saved so that, after the patch, the stream sits after this entry's data, where
    // the next entry goes.
    const int64_t end = dest_.Position();
    EncodeEntryHeader(header, raw);
    dest_.SetPosition(headerPos);
    dest_.WriteBuffer(raw, kEntryHeaderSize);
    dest_.SetPosition(end);
    totalSize_ += size;
    entries_.push_back({header, info.Name});
    return entries_.back();
}

void ArchiveWriter::Finish() {
    // A second call does nothing.
    if (finished_) return;
    const int64_t end = dest_.Position();
    uint8_t raw[kArchiveHeaderSize];
    EncodeArchiveHeader(BuildArchiveHeader(methodId_, static_cast<int32_t>(totalSize_), caMulti, key_), raw);
    dest_.SetPosition(archiveStart_);
    dest_.WriteBuffer(raw, kArchiveHeaderSize);
    dest_.SetPosition(end);
    finished_ = true;
}

}  // namespace kelp
