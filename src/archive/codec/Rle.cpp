// Run-length method, expanding direction (the encoder is in RleEncoder.cpp,
// kept apart so that a program that only expands does not carry it).
#include "archive/codec/MethodRoutines.h"
#include "archive/codec/Rle.h"

namespace kelp {

void ExpandRle(TCodecState& st) {
    uint8_t previous = 0;  // a count before any byte repeats 0
    for (;;) {
        uint8_t b = st.GetSourceByte();
        if (st.InputEnded) return;
        if (b != kRleEscape) {
            st.PutTargetByte(b);
        } else {
            uint8_t n = st.GetSourceByte();
            if (n == 0)
                st.PutTargetByte(kRleEscape);
            else
                for (int i = 1; i < n; ++i) st.PutTargetByte(previous);
        }
        previous = b;
    }
}

}  // namespace kelp
