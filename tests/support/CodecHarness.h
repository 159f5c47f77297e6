// Runs codecs over bytes in memory for tests, through the one codec run: with its
// byte budget, or with none to see an encoder's whole output.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "archive/codec/CodecRun.h"

namespace kelp::test {

using Bytes = std::vector<uint8_t>;

// Compresses through the codec run (EUnableToCompress when the output outgrows the input).
Bytes Encode(uint8_t method, const Bytes& plain, int32_t key = 0);
// The same; nullopt when the method raises EUnableToCompress.
std::optional<Bytes> TryCompress(uint8_t method, const Bytes& plain, int32_t key = 0);
// An encoder's whole output: the codec run without its output budget.
Bytes CompressUnbounded(uint8_t method, const Bytes& plain, int32_t key = 0);
Bytes CompressUnbounded(CodecRoutine encoder, const Bytes& plain, int32_t key = 0);
// Decodes `coded` (all of it is the source) to `destSize` bytes through the codec run.
Bytes Decode(uint8_t method, const Bytes& coded, int32_t destSize, uint32_t* checksum = nullptr);

// Deterministic sample data of n bytes.
Bytes SampleText(size_t n);
Bytes SampleCode(size_t n);     // executable-like: opcodes, small offsets, tables, zeros
Bytes SampleRandom(size_t n, uint64_t seed = 1);
Bytes SampleRuns(size_t n);     // runs of one byte of varying length

// Writes bit fields most significant bit first, for hand-made streams.
class BitWriter {
public:
    void Put(uint32_t value, int bits);
    Bytes Finish();  // pads the last byte with zeros

private:
    Bytes out_;
    uint32_t acc_ = 0;
    int count_ = 0;
};

}  // namespace kelp::test
