/*
 * Runs codec routines over in-memory bytes for tests and supplies deterministic sample data. Each
 * public codec function picks the routine for a method and direction and hands it to RunOver,
 * which runs it once over a memory source and returns the destination's bytes. Encode keeps the
 * output limit, CompressUnbounded lifts it, and Decode expands to a given size. The sample
 * generators draw from a seeded xorshift generator, so the same n always gives the same bytes.
 * BitWriter packs fields most significant bit first for hand-made streams.
 */
#include "support/CodecHarness.h"

#include <string>

#include "archive/codec/MethodRoutines.h"

namespace kelp::test {

namespace {

// Each call uses a new TCodecState, so nothing carries between runs. A key of 0 means unscrambled.
// The whole input is the source, and the checksum is reported only when a pointer is given.
Bytes RunOver(CodecRoutine routine, CodecDirection direction, const Bytes& input, int32_t destSize, int32_t key,
              bool limitToInput, uint32_t* checksum = nullptr) {
    TCodecState st;
    MemoryStream src(input), dst;
    const CodecResult r = RunCodec(st, routine,
                                   {.Direction = direction,
                                    .Dest = dst,
                                    .Source = src,
                                    .SourceSize = static_cast<int32_t>(input.size()),
                                    .DestSize = destSize,
                                    .Key = key,
                                    .Scrambled = key != 0,
                                    .LimitToInput = limitToInput});
    if (checksum) *checksum = r.Checksum;
    return std::move(dst.Bytes());
}

}  // namespace

Bytes Encode(uint8_t method, const Bytes& plain, int32_t key) {
    // For compression destSize is 0. limitToInput keeps the budget, under which the method raises
    // EUnableToCompress when its output outgrows the input.
    return RunOver(RoutineFor<CodecDirection::Compress>(method), CodecDirection::Compress, plain, 0, key, true);
}

// Only EUnableToCompress becomes nullopt; any other exception still propagates.
std::optional<Bytes> TryCompress(uint8_t method, const Bytes& plain, int32_t key) {
    try {
        return Encode(method, plain, key);
    } catch (const EUnableToCompress&) {
        return std::nullopt;
    }
}

// Resolves the method's routine and delegates, so both overloads share one path. The routine
// overload accepts an encoder that no method number selects.
Bytes CompressUnbounded(uint8_t method, const Bytes& plain, int32_t key) {
    return CompressUnbounded(RoutineFor<CodecDirection::Compress>(method), plain, key);
}

Bytes CompressUnbounded(CodecRoutine encoder, const Bytes& plain, int32_t key) {
    return RunOver(encoder, CodecDirection::Compress, plain, 0, key, false);
}

// Decoding always runs unscrambled, with the coded bytes as the whole source.
Bytes Decode(uint8_t method, const Bytes& coded, int32_t destSize, uint32_t* checksum) {
    return RunOver(RoutineFor<CodecDirection::Expand>(method), CodecDirection::Expand, coded, destSize, 0, true,
                   checksum);
}

namespace {

// A xorshift generator with shifts 13, 7 and 17. A state of zero would stay zero forever, so seeds
// must be nonzero.
struct Rng {
    uint64_t s;
    uint64_t Next() {
        s ^= s << 13;
        s ^= s >> 7;
        s ^= s << 17;
        return s;
    }
    // Takes bits from 16 upward modulo n, so n must be nonzero.
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>((Next() >> 16) % n); }
};

}  // namespace

// Words from the list are separated by a space, or by a comma about one time in nine (when
// Below(9) is 0). A CRLF follows once the line count, which is each word plus one separator,
// passes 70. The final resize cuts to exactly n, possibly mid-word.
Bytes SampleText(size_t n) {
    static const char* const kWords[] = {"the", "archive", "server", "of", "and", "transfer", "file",
                                         "directory", "a", "to", "client", "password", "is", "install",
                                         "remote", "host", "session", "upload", "download", "in"};
    Rng rng{0x1234567};
    Bytes out;
    size_t line = 0;
    while (out.size() < n) {
        // 20 is the number of entries in kWords.
        const std::string w = kWords[rng.Below(20)];
        out.insert(out.end(), w.begin(), w.end());
        line += w.size() + 1;
        if (line > 70) {
            out.push_back('\r');
            out.push_back('\n');
            line = 0;
        } else {
            out.push_back(rng.Below(9) ? ' ' : ',');
        }
    }
    out.resize(n);
    return out;
}

Bytes SampleCode(size_t n) {
    Rng rng{0xC0DE};
    Bytes out;
    while (out.size() < n) {
        switch (rng.Below(6)) {
            case 0: out.insert(out.end(), {0x55, 0x8B, 0xEC}); break;                  // prologue
            // The third byte is a multiple of 4 from 0 to 60.
            case 1: out.insert(out.end(), {0x8B, 0x45, static_cast<uint8_t>(4 * rng.Below(16))}); break;
            case 2: {                                                                  // near call
                // The value is written lowest byte first, so its top two bytes are always FF FF.
                const uint32_t rel = 0xFFFF0000u + rng.Below(0x10000);
                out.push_back(0xE8);
                for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(rel >> (8 * i)));
                break;
            }
            case 3: {                                                                  // pointer table
                // Each value is a multiple of 16 counted from 0x00401000 and written lowest byte
                // first.
                const uint32_t p = 0x00401000u + 16 * rng.Below(1024);
                for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(p >> (8 * i)));
                break;
            }
            // Adds 4 to 32 zero bytes, in steps of 4.
            case 4: out.insert(out.end(), 4 * (1 + rng.Below(8)), 0); break;         // padding
            default: out.insert(out.end(), {0x5D, 0xC3}); break;                      // epilogue
        }
    }
    out.resize(n);
    return out;
}

Bytes SampleRandom(size_t n, uint64_t seed) {
    // The multiply spreads nearby seeds apart. OR-ing in 1 keeps the state odd, so it is never
    // zero, even for seed 0.
    Rng rng{seed * 0x9E3779B97F4A7C15ull | 1};
    Bytes out(n);
    // Each byte is bits 24 to 31 of one generator output.
    for (auto& b : out) b = static_cast<uint8_t>(rng.Next() >> 24);
    return out;
}

// Runs are 1 to 700 bytes long, and each byte is 0, 60, 120 or 180.
Bytes SampleRuns(size_t n) {
    Rng rng{77};
    Bytes out;
    while (out.size() < n) out.insert(out.end(), 1 + rng.Below(700), static_cast<uint8_t>(rng.Below(4) * 60));
    out.resize(n);
    return out;
}

// Writes the low `bits` bits of value, highest first, and flushes each full byte. For example,
// Put(5, 3) then Put(1, 5) gives 101 00001, which is 0xA1.
void BitWriter::Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
        acc_ = (acc_ << 1) | ((value >> i) & 1);
        if (++count_ == 8) {
            out_.push_back(static_cast<uint8_t>(acc_));
            acc_ = 0;
            count_ = 0;
        }
    }
}

Bytes BitWriter::Finish() {
    // Leftover bits are left-aligned, so a pending 101 becomes 0xA0. out_ is not cleared, so a
    // later Put and Finish append to the same bytes.
    if (count_ > 0) out_.push_back(static_cast<uint8_t>(acc_ << (8 - count_)));
    acc_ = 0;
    count_ = 0;
    return out_;
}

}  // namespace kelp::test
