// The codec run around one routine: the state set up from scratch, the routine,
// the tail written, the buffers released; and the stored method's copy.
#include "archive/codec/CodecRun.h"

#include "archive/codec/MethodRoutines.h"

namespace kelp {

namespace {

// Releases the run's buffers however the run ends.
struct BufferRelease {
    TCodecState& st;
    ~BufferRelease() {
        st.InBuffer.reset();
        st.OutBuffer.reset();
        st.InPos = st.InEnd = st.OutPos = st.OutEnd = nullptr;
        st.Source = st.Dest = nullptr;
        st.OnProgress = nullptr;
    }
};

}  // namespace

CodecResult RunCodec(TCodecState& st, CodecRoutine routine, const CodecRun& run) {
    const bool expand = run.Direction == CodecDirection::Expand;
    if (run.OnProgress) {
        int32_t percent = 0;
        run.OnProgress(percent);
        if (percent == -1) return {.Cancelled = true};
    }

    BufferRelease release{st};
    st.OnProgress = run.OnProgress;
    st.Source = &run.Source;
    st.Dest = &run.Dest;
    st.InBuffer.reset(new uint8_t[kCodecChunk]);
    st.OutBuffer.reset(new uint8_t[kCodecChunk]);
    st.InPos = st.InEnd = st.InBuffer.get();
    st.OutPos = st.OutBuffer.get();
    st.OutEnd = st.OutPos + kCodecChunk;
    st.InputEnded = false;
    st.InRemaining = run.SourceSize;
    st.ChunkSize = kCodecChunk;
    st.InSum = st.OutSum = 0;
    st.InConsumed = 0;
    st.OutBudget = expand || !run.LimitToInput ? 0x7FFFFFFF : run.SourceSize;
    st.Scramble = !expand && run.Key != 0;
    st.Descramble = expand && run.Key != 0 && run.Scrambled;
    const auto key = static_cast<uint32_t>(run.Key);
    for (int i = 0; i < 4; ++i) st.KeyBytes[i] = static_cast<uint8_t>(key >> (8 * i));
    st.KeyIndex = 0;
    st.OutCount = expand ? 1 : 0;

    if (routine) routine(st, run.DestSize);
    CodecResult result;
    result.Checksum = expand ? st.OutSum : st.InSum;
    st.FlushTail();
    // The count as a signed 32-bit value: past 2^31 - 1 it wraps, as the format's integers do.
    result.Count = static_cast<int32_t>(st.OutCount);

    if (run.OnProgress) {
        int32_t percent = 100;
        run.OnProgress(percent);
    }
    return result;
}

void CopyStored(TCodecState& st) {
    for (;;) {
        uint8_t b = st.GetSourceByte();
        if (st.InputEnded) break;
        st.PutTargetByte(b);
    }
}

}  // namespace kelp
