// Run-length method, compressing direction: runs of 3..255 equal bytes become
// byte, escape, count; a literal escape byte becomes escape, 0.
#include "archive/codec/ProcessStream.h"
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
    for (;;) {
        uint8_t b = st.GetSourceByte();
        if (st.InputEnded) {
            if (st.InRun) EmitRun(st, st.RunCount, st.RunByte);
            return;
        }
        if (st.InRun) {
            if (b == st.RunByte && st.RunCount < 255) {
                ++st.RunCount;
            } else {
                EmitRun(st, st.RunCount, st.RunByte);
                st.RunByte = b;
                PutLiteral(st, b);
                st.InRun = false;
            }
        } else {
            if (b == kRleEscape) {
                EmitRun(st, 0, kRleEscape);
            } else if (b == st.RunByte && !st.FirstByte) {
                st.RunCount = 2;
                st.InRun = true;
            } else {
                st.PutTargetByte(b);
            }
            st.RunByte = b;
        }
        st.FirstByte = false;
    }
}

}  // namespace kelp
