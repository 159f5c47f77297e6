// Most-significant-bit-first reader over the codec run's byte source, shared by the
// LZH and LH5 decoders. It takes the bytes of the chunk already read several at a
// time, ahead of need (TryNeed), but reads a new chunk only when a decoder asks it
// to take the next byte (Need, TakeUntil): each decoder asks exactly when its
// byte-at-a-time reader would, so chunk reads, progress reports and where the
// source is left do not depend on how far ahead this reader looked.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

#include "archive/codec/CodecState.h"

namespace kelp {

enum class PastEnd {
    AskAgain,   // a byte taken while the end flag is set counts as 0; the source is asked again
    ZerosOnly,  // once the source has reported its end it is not asked again
};

template <PastEnd kPolicy>
class BitReader {
public:
    explicit BitReader(TCodecState& st) : st_(st) {}

    // Makes n (up to 57) bits available from the chunk at hand, never reading a new
    // one; false when that chunk ends first. Past the end of the input zeros come in.
    bool TryNeed(unsigned n) {
        if (count_ >= n) return true;
        LoadBuffered();
        return count_ >= n;
    }
    // Makes n (up to 57) bits available, taking bytes from the byte source as needed:
    // the last of them may start a new chunk.
    void Need(unsigned n) {
        if (count_ < n) Fill(n);
    }
    // Takes bytes one at a time from the byte source until `takes` have been taken in all.
    void TakeUntil(uint64_t takes) {
        while (taken_ < takes) {
            if (Dry()) {
                LoadRest(0);  // zeros; nothing is asked of the source any more
                return;
            }
            if (count_ > 56) return;  // the window is full: no caller asks this far ahead
            Load(NextByte());
        }
    }

    // The next n bits (1..32) without consuming them; they must be available.
    uint32_t Peek(unsigned n) const { return static_cast<uint32_t>(bits_ >> (64 - n)); }
    uint64_t Window() const { return bits_; }
    void Skip(unsigned n) {
        bits_ <<= n;
        count_ -= n;
    }
    // Bits consumed so far, counting 8 for every byte taken, also one that came as 0.
    uint64_t Consumed() const { return 8 * taken_ - count_; }

private:
    // The source yields nothing but zeros from here on, and asking it has no effect.
    bool Dry() const {
        if (kPolicy == PastEnd::ZerosOnly && ended_) return true;
        return st_.InPos == st_.InEnd && st_.InRemaining <= 0;
    }

    void Fill(unsigned n) {
        LoadBuffered();
        while (count_ < n) {
            if (Dry()) {
                LoadRest(0);
                return;
            }
            Load(NextByte());
        }
    }

    void Load(uint8_t b) {
        bits_ |= static_cast<uint64_t>(b) << (56 - count_);
        count_ += 8;
        ++taken_;
    }

    // Takes what fits of the bytes left in the input buffer, as GetSourceByte would
    // one by one. Called with fewer than 57 bits at hand, so at least one byte fits.
    void LoadBuffered() {
        const unsigned take = (64 - count_) >> 3;
        const auto avail = static_cast<unsigned>(st_.InEnd - st_.InPos);
        if (avail < 8 || st_.Descramble || st_.InputEnded) {
            LoadRest(avail);
            return;
        }
        // One load for all the bytes that fit; the sum adds byte lanes in parallel.
        const uint64_t word = LoadBigEndian(st_.InPos) & (~uint64_t{0} << (64 - 8 * take));
        bits_ |= word >> count_;
        count_ += 8 * take;
        constexpr uint64_t kEvenBytes = 0x00FF00FF00FF00FFull;
        const uint64_t pairs = (word & kEvenBytes) + ((word >> 8) & kEvenBytes);
        st_.InSum += static_cast<uint32_t>((pairs * 0x0001000100010001ull) >> 48);
        st_.InPos += take;
        taken_ += take;
    }

    // The rare cases, byte by byte: the buffer's last few bytes, scrambled bytes, bytes
    // after a cancelled refill (taken as zeros), and zeros once the source is dry:
    // taking from it then changes nothing.
    [[gnu::noinline]] void LoadRest(unsigned avail) {
        unsigned take = (64 - count_) >> 3;
        if (Dry()) {
            count_ += 8 * take;
            taken_ += take;
            return;
        }
        if (take > avail) take = avail;
        const uint8_t* p = st_.InPos;
        uint32_t sum = 0;
        for (unsigned i = 0; i < take; ++i) {
            uint8_t b = p[i];
            sum += b;
            if (st_.Descramble) b = st_.ScrambleByte(b);
            if (st_.InputEnded) b = 0;
            bits_ |= static_cast<uint64_t>(b) << (56 - count_);
            count_ += 8;
        }
        st_.InSum += sum;
        st_.InPos += take;
        taken_ += take;
    }

    static uint64_t LoadBigEndian(const uint8_t* p) {
        uint64_t v;
        std::memcpy(&v, p, 8);
        if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
        return v;
    }

    uint8_t NextByte() {
        if constexpr (kPolicy == PastEnd::ZerosOnly) {
            if (ended_) return 0;
            const uint8_t b = st_.GetSourceByte();
            if (st_.InputEnded) {
                ended_ = true;
                return 0;
            }
            return b;
        } else {
            const uint8_t b = st_.GetSourceByte();
            return st_.InputEnded ? 0 : b;
        }
    }

    TCodecState& st_;
    uint64_t bits_ = 0;   // pending bits, left-aligned; those below count_ are zero
    unsigned count_ = 0;
    uint64_t taken_ = 0;  // bytes taken from the source (dry zeros included)
    bool ended_ = false;
};

}  // namespace kelp
