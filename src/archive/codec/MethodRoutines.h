// The method table: which routine codes which method byte in which direction.
// Written once for both directions; a caller instantiates only the direction it
// runs, so a program that only expands (Setup.exe) links no encoder.
#pragma once
#include <cstdint>

#include "archive/codec/CodecRun.h"
#include "archive/codec/Methods.h"

namespace kelp {

void CopyStored(TCodecState& st);
void CompressRle(TCodecState& st);
void ExpandRle(TCodecState& st);
void CompressLzh(TCodecState& st);
void ExpandLzh(TCodecState& st, int32_t destSize);
void CompressLh5(TCodecState& st);
void ExpandLh5(TCodecState& st, int32_t destSize);

template <CodecDirection D>
CodecRoutine RoutineFor(uint8_t method) {
    // The branch not taken is never instantiated, so it names no symbol.
    constexpr bool expand = D == CodecDirection::Expand;
    switch (method) {
        case kMethodNone: return [](TCodecState& st, int32_t) { CopyStored(st); };
        case kMethodRle:
            return [](TCodecState& st, int32_t) {
                if constexpr (expand) ExpandRle(st); else CompressRle(st);
            };
        case kMethodLzh:
            return [](TCodecState& st, [[maybe_unused]] int32_t n) {
                if constexpr (expand) ExpandLzh(st, n); else CompressLzh(st);
            };
        case kMethodLh5:
            return [](TCodecState& st, [[maybe_unused]] int32_t n) {
                if constexpr (expand) ExpandLh5(st, n); else CompressLh5(st);
            };
        default: return nullptr;  // "CUS" (the component's own handlers) and unknown bytes
    }
}

}  // namespace kelp
