// Run-length method, expanding direction (the encoder is in RleEncoder.cpp,
// kept apart so that a program that only expands does not carry it).
#include "archive/codec/ProcessStream.h"
#include "archive/codec/Rle.h"

namespace kelp {

void ExpandRle(TCodecState& st) {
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
                for (int i = 1; i < n; ++i) st.PutTargetByte(st.RunByte);
        }
        st.RunByte = b;
    }
}

}  // namespace kelp
