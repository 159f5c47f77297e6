// The codec run shared by both directions: buffers, sums, key, progress calls
// around one method routine.
#pragma once
#include <cstdint>

#include "archive/codec/CodecState.h"

namespace kelp {

using MethodRunner = void (*)(TCodecState&, uint8_t method, int32_t destSize);

int32_t RunCodec(MethodRunner run, bool expand, TCodecState& st, Stream& dest, Stream& source,
                 int32_t sourceSize, int32_t destSize, uint8_t method, uint32_t& checksum, bool scrambled,
                 const TShowProgressEvent& onShowProgress, int32_t key);

}  // namespace kelp
