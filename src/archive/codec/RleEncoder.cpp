// Run-length method, compressing direction: runs of 3..255 equal bytes become
// byte, escape, count; a literal escape byte becomes escape, 0.
#include "archive/codec/MethodRoutines.h"
#include "archive/codec/Rle.h"

namespace kelp {

namespace {

// Closes a run of n bytes of value b whose first byte is already written.
void EmitRun(TCodecState& st, int32_t n, uint8_t b) {
    if (n == 1 || n == 2) {
        for (int32_t i = 1; i < n; ++i) st.PutTargetByte(b);
    } else {
        st.PutTargetByte(kRleEscape);
        st.PutTargetByte(static_cast<uint8_t>(n));
    }
}

void PutLiteral(TCodecState& st, uint8_t b) {
    if (b == kRleEscape)
        EmitRun(st, 0, kRleEscape);
    else
        st.PutTargetByte(b);
}

}  // namespace

void CompressRle(TCodecState& st) {
    // The run being counted lives here, for this one compression.
    uint8_t previous = 0;
    int32_t runLength = 0;
    bool inRun = false;
    bool first = true;
    for (;;) {
        uint8_t b = st.GetSourceByte();
        if (st.InputEnded) {
            if (inRun) EmitRun(st, runLength, previous);
            return;
        }
        if (inRun) {
            if (b == previous && runLength < 255) {
                ++runLength;
            } else {
                EmitRun(st, runLength, previous);
                previous = b;
                PutLiteral(st, b);
                inRun = false;
            }
        } else {
            if (b == kRleEscape) {
                EmitRun(st, 0, kRleEscape);
            } else if (b == previous && !first) {
                runLength = 2;
                inRun = true;
            } else {
                st.PutTargetByte(b);
            }
            previous = b;
        }
        first = false;
    }
}

}  // namespace kelp
