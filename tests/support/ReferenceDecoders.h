// The LZH and LH5 decoders written the plain way, as oracles for the fast ones: one
// byte at a time through the byte source, taken exactly when those methods' bit
// readers take it (LZH: at most 16 bits held, one byte taken before a read when 8 or
// fewer are left; LH5: the next 16 bits always loaded). Slow and obviously right, so
// a fast decoder must match them in every visible effect: bytes out, chunks read,
// progress reports, where the source is left, the errors raised.
#pragma once
#include <cstdint>

#include "archive/codec/CodecState.h"

namespace kelp::test {

void ReferenceExpandLzh(TCodecState& st, int32_t destSize);
// Rejects malformed tables where and as the fast LH5 decoder does.
void ReferenceExpandLh5(TCodecState& st, int32_t destSize);

}  // namespace kelp::test
