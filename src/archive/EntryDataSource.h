// One entry's data as the source of a codec run: exactly its CompressedSize bytes
// of the archive. A damaged stream can neither read into the next entry nor go on
// decoding zeros after its data ends: a read past the data is answered with the
// few zero bytes a decoder's lookahead may take, and then raises DataExhaustedError.
#pragma once
#include <cstdint>
#include <functional>

#include "base/Exception.h"
#include "base/Stream.h"

namespace kelp {

KELP_EXCEPTION(DataExhaustedError);
inline constexpr const char* kDataExhaustedMessage = "data ends before the entry's size is reached";

class EntryDataSource : public Stream {
public:
    enum class End {
        Exact,      // the decoder stops at the end of its input (NON, RLE): one read at the end is its stop
        Lookahead,  // a bit decoder (LZH, LH5) may peek a few bytes beyond its last code
    };
    // Zero bytes a bit decoder may fetch past the data (its widest peek is 57 bits).
    static constexpr int32_t kLookaheadBytes = 8;
    // The last data bytes are handed out one per read, so Delivered() tells how far
    // the decoder really got, however large its chunks are.
    static constexpr int32_t kTailBytes = 16;

    // The archive is read from its current position on; it must stand at the data.
    EntryDataSource(Stream& archive, int32_t size, End end, std::function<void(int64_t)> onRead = nullptr);

    int32_t Read(void* buffer, int32_t count) override;
    int32_t Write(const void*, int32_t) override { return 0; }
    int64_t Seek(int64_t, SeekOrigin) override { return delivered_; }
    int64_t Size() override { return size_; }

    // Data bytes handed to the decoder so far (lookahead zeros not counted).
    int64_t Delivered() const { return delivered_; }

private:
    Stream& archive_;
    int32_t size_;
    End end_;
    std::function<void(int64_t)> onRead_;
    int64_t delivered_ = 0;
    int32_t pastEnd_ = 0;  // reads (Exact) or zero bytes (Lookahead) given past the data
    uint8_t tail_[kTailBytes] = {};
    int32_t tailPos_ = 0, tailEnd_ = 0;
};

}  // namespace kelp
