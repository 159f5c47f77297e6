#include "archive/codec/ProcessStream.h"

#include "archive/codec/Methods.h"

namespace kelp {

namespace {

// The compressing direction of every method; the expanding one lives in a file
// of its own, so a program that only expands links no encoder.
CodecRoutine CompressRoutineFor(uint8_t method) {
    switch (method) {
        case kMethodNone: return [](TCodecState& st, int32_t) { CopyStored(st); };
        case kMethodRle: return [](TCodecState& st, int32_t) { CompressRle(st); };
        case kMethodLzh: return [](TCodecState& st, int32_t) { CompressLzh(st); };
        case kMethodLh5: return [](TCodecState& st, int32_t) { CompressLh5(st); };
        default: return [](TCodecState&, int32_t) {};  // "CUS" and unknown bytes run nothing
    }
}

}  // namespace

int32_t ProcessStream(TCodecState& st, Stream& dest, Stream& source, int32_t sourceSize,
                      int32_t destSize, uint8_t method, uint32_t& checksum, int direction,
                      bool scrambled, const TShowProgressEvent& onShowProgress, int32_t key) {
    if (direction == kExpand)
        return ExpandStream(st, dest, source, sourceSize, destSize, method, checksum, scrambled, onShowProgress,
                            key);
    return RunCodec(st, dest, source, sourceSize, destSize, CompressRoutineFor(method), checksum, kCompress,
                    scrambled, onShowProgress, key);
}

}  // namespace kelp
