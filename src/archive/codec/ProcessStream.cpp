#include "archive/codec/ProcessStream.h"

#include "archive/codec/CodecRun.h"
#include "archive/codec/Methods.h"

namespace kelp {

namespace {

void RunCompress(TCodecState& st, uint8_t method, int32_t) {
    switch (method) {
        case kMethodNone: CopyStored(st); break;
        case kMethodRle: CompressRle(st); break;
        case kMethodLzh: CompressLzh(st); break;
        case kMethodLh5: CompressLh5(st); break;
        default: break;
    }
}

}  // namespace

int32_t ProcessStream(TCodecState& st, Stream& dest, Stream& source, int32_t sourceSize,
                      int32_t destSize, uint8_t method, uint32_t& checksum, int direction,
                      bool scrambled, const TShowProgressEvent& onShowProgress, int32_t key) {
    if (direction == kExpand)
        return ExpandStream(st, dest, source, sourceSize, destSize, method, checksum, scrambled, onShowProgress,
                            key);
    return RunCodec(RunCompress, false, st, dest, source, sourceSize, destSize, method, checksum, scrambled,
                    onShowProgress, key);
}

}  // namespace kelp
