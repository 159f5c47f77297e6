// The codec run: one routine over the bytes of one entry, in either direction,
// set up and torn down in one place for the component, zarc, the tests and the
// benchmarks alike.
#pragma once
#include <cstdint>

#include "archive/codec/CodecState.h"

namespace kelp {

enum class CodecDirection : uint8_t { Compress = 0, Expand = 1 };

// Reads only through the state's byte source and writes only through its byte
// sink; `destSize` is the plain size, which only the LZ decoders use.
using CodecRoutine = void (*)(TCodecState& state, int32_t destSize);

// What one run works on. The source stands at the first byte of the run's data.
struct CodecRun {
    CodecDirection Direction;
    Stream& Dest;
    Stream& Source;
    int32_t SourceSize;    // the most the run reads
    int32_t DestSize = 0;  // the plain size, when expanding
    int32_t Key = 0;       // compressing: scrambles every byte written (0: none)
    bool Scrambled = false;  // expanding: the stored bytes are scrambled with `Key`
    // Compressing: the output may be no longer than the input (EUnableToCompress).
    // Off only where an encoder's whole output is wanted (tests, timing).
    bool LimitToInput = true;
    TShowProgressEvent OnProgress = nullptr;
};

struct CodecResult {
    // Bytes written, plus one when expanding; wraps past 2^31 - 1 as the format's
    // integers do. 0 when cancelled.
    int32_t Count = 0;
    uint32_t Checksum = 0;   // the sum of the plain bytes: those read, or those written
    bool Cancelled = false;  // the progress handler answered -1 before anything started
};

// Runs `routine` (nullptr runs nothing: "CUS" and unknown method bytes). The
// state's buffers are released however the run ends.
CodecResult RunCodec(TCodecState& state, CodecRoutine routine, const CodecRun& run);

}  // namespace kelp
