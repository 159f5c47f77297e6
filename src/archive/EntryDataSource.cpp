/*
 * Serves one entry's data to a decoder, reading the archive forward and counting bytes handed out.
 * DecodeEntryStrict uses Delivered() to find data the decoder never consumed. Exact sources return
 * one end-of-data read and then throw. Lookahead sources return zero bytes up to kLookaheadBytes
 * and then throw.
 */
#include "archive/EntryDataSource.h"

#include <algorithm>
#include <cstring>

namespace kelp {

EntryDataSource::EntryDataSource(Stream& archive, int32_t size, End end, std::function<void(int64_t)> onRead)
    : archive_(archive), size_(size < 0 ? 0 : size), end_(end), onRead_(std::move(onRead)) {}

int32_t EntryDataSource::Read(void* buffer, int32_t count) {
    if (count <= 0) return 0;
    const int64_t left = size_ - delivered_;
    if (left > 0) {
        // Example with size 100 and reads of 64 in Lookahead mode. The first read returns 64. The
        // second is capped at 36-16 = 20. The last 16 bytes then come one per call.
        if (end_ == End::Lookahead && left <= kTailBytes) {
            // The tail is read at once and handed out a byte at a time.
            if (tailPos_ == tailEnd_) {
                // The remaining bytes (at most kTailBytes) are fetched in one read. A short read
                // means the archive is truncated.
                const int32_t got = archive_.Read(tail_, static_cast<int32_t>(left));
                if (got != left) throw EReadError("the archive ends inside the entry's data");
                tailPos_ = 0;
                tailEnd_ = got;
            }
            *static_cast<uint8_t*>(buffer) = tail_[tailPos_++];
            ++delivered_;
            if (onRead_) onRead_(delivered_);
            return 1;
        }
        int64_t n = std::min<int64_t>(count, left);
        // This path runs only while left exceeds kTailBytes, so this cap stays positive and the
        // tail is never eaten by a bulk read.
        if (end_ == End::Lookahead) n = std::min<int64_t>(n, left - kTailBytes);
        const int32_t got = archive_.Read(buffer, static_cast<int32_t>(n));
        if (got != n) throw EReadError("the archive ends inside the entry's data");
        delivered_ += got;
        if (onRead_) onRead_(delivered_);
        return got;
    }
    if (end_ == End::Exact) {
        // The first read past the data returns 0, which is the decoder's stop signal. Any later
        // read means the decoder kept going and throws.
        if (pastEnd_++ == 0) return 0;
        throw DataExhaustedError(kDataExhaustedMessage);
    }
    // pastEnd_ counts zero bytes already given. With reads of 5, the first gets 5, the next gets
    // 3, and the third throws.
    const int32_t n = std::min(count, kLookaheadBytes - pastEnd_);
    if (n <= 0) throw DataExhaustedError(kDataExhaustedMessage);
    std::memset(buffer, 0, static_cast<size_t>(n));
    pastEnd_ += n;
    return n;
}

}  // namespace kelp
