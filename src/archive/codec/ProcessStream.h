// The codec run: one method over the bytes of one entry, in either direction.
#pragma once
#include <cstdint>

#include "archive/codec/CodecState.h"

namespace kelp {

enum CodecDirection : int { kCompress = 0, kExpand = 1 };

// Returns bytes written (plus one when expanding), or 0 when the progress
// handler cancelled before anything started. Checksum receives the plain-data sum.
int32_t ProcessStream(TCodecState& state, Stream& dest, Stream& source, int32_t sourceSize,
                      int32_t destSize, uint8_t method, uint32_t& checksum, int direction,
                      bool scrambled, const TShowProgressEvent& onShowProgress, int32_t key);

// The expanding direction alone: what a program that only expands calls, so
// that it carries no encoder.
int32_t ExpandStream(TCodecState& state, Stream& dest, Stream& source, int32_t sourceSize, int32_t destSize,
                     uint8_t method, uint32_t& checksum, bool scrambled, const TShowProgressEvent& onShowProgress,
                     int32_t key);

// The codec run around any routine (the two above run the method's own): lets a
// test hold a decoder to another one under exactly the same byte source and sink.
using CodecRoutine = void (*)(TCodecState& state, int32_t destSize);
int32_t RunCodec(TCodecState& state, Stream& dest, Stream& source, int32_t sourceSize, int32_t destSize,
                 CodecRoutine routine, uint32_t& checksum, int direction, bool scrambled,
                 const TShowProgressEvent& onShowProgress, int32_t key);

// One routine per method and direction; each reads only through the byte source
// and writes only through the byte sink of the state.
void CopyStored(TCodecState& st);
void CompressRle(TCodecState& st);
void ExpandRle(TCodecState& st);
void CompressLzh(TCodecState& st);
void ExpandLzh(TCodecState& st, int32_t destSize);
void CompressLh5(TCodecState& st);
void ExpandLh5(TCodecState& st, int32_t destSize);

}  // namespace kelp
