// The codec run: byte source and sink, checksums, progress, cancelling, scrambling.
#include <gtest/gtest.h>

#include "archive/codec/Methods.h"
#include "archive/codec/MethodRoutines.h"
#include "support/ArchiveFixture.h"
#include "support/CodecHarness.h"
#include "support/DecodeRun.h"

namespace kelp {
namespace {

using test::Bytes;

using test::DecodeOutcome;

// One expansion with the method's own routine; `input` is all of the run's source.
DecodeOutcome Expand(uint8_t method, const Bytes& input, int32_t destSize, int32_t key = 0, bool scrambled = false,
                     int cancelAtCall = -1) {
    return test::RunDecode(RoutineFor<CodecDirection::Expand>(method), {.data = input,
                                                                        .sourceSize = static_cast<int32_t>(input.size()),
                                                                        .destSize = destSize,
                                                                        .key = key,
                                                                        .scrambled = scrambled,
                                                                        .cancelAtCall = cancelAtCall});
}

// One run of the method's own routine between two streams.
CodecResult RunMethod(CodecDirection direction, uint8_t method, Stream& dest, Stream& source, int32_t sourceSize,
                int32_t destSize = 0, int32_t key = 0) {
    TCodecState st;
    const CodecRoutine routine = direction == CodecDirection::Expand ? RoutineFor<CodecDirection::Expand>(method)
                                                                     : RoutineFor<CodecDirection::Compress>(method);
    return RunCodec(st, routine,
                    {.Direction = direction,
                     .Dest = dest,
                     .Source = source,
                     .SourceSize = sourceSize,
                     .DestSize = destSize,
                     .Key = key});
}

TEST(CodecRun, StoredCopyReturnsCountPlusOneAndSum) {
    const Bytes abc = test::Text("abc");
    const DecodeOutcome r = Expand(kMethodNone, abc, 3);
    EXPECT_EQ(r.out, abc);
    EXPECT_EQ(r.checksum, 294u);
    EXPECT_EQ(r.returned, 4);
    EXPECT_EQ(r.progress, (std::vector<int32_t>{0, 100, 100}));
}

TEST(CodecRun, ChecksumWrapsAt32Bits) {
    // 16,843,009 bytes of 0xFF sum to 0xFFFFFFFF; one more wraps to 0xFE.
    for (auto [count, expected] : {std::pair<size_t, uint32_t>{16843009, 0xFFFFFFFFu}, {16843010, 0xFEu}}) {
        Bytes data(count, 0xFF);
        const DecodeOutcome r = Expand(kMethodNone, data, 0);
        EXPECT_EQ(r.checksum, expected) << count;
        EXPECT_EQ(r.out.size(), count);
    }
}

TEST(CodecRun, ProgressPercentagesFollowBlocks) {
    struct Case {
        size_t size;
        std::vector<int32_t> expected;
    };
    // 20,000 bytes: blocks of 8192, 8192, 3616.
    const std::vector<Case> cases = {
        {20000, {0, 40, 81, 100, 100}},
        {8192, {0, 100, 100}},
        // above 100,000 the percentage is done div (total div 100)
        {100001, {}},
    };
    for (const auto& c : cases) {
        const DecodeOutcome r = Expand(kMethodNone, Bytes(c.size, 1), 0);
        if (!c.expected.empty()) {
            EXPECT_EQ(r.progress, c.expected) << c.size;
            continue;
        }
        std::vector<int32_t> expected{0};
        for (int64_t done = 8192;; done += 8192) {
            if (done > static_cast<int64_t>(c.size)) done = static_cast<int64_t>(c.size);
            expected.push_back(static_cast<int32_t>(done / (static_cast<int64_t>(c.size) / 100)));
            if (done == static_cast<int64_t>(c.size)) break;
        }
        expected.push_back(100);
        EXPECT_EQ(r.progress, expected) << c.size;
    }
}

TEST(CodecRun, CancelAtStartTouchesNothing) {
    const DecodeOutcome r = Expand(kMethodNone, test::Text("abc"), 3, 0, false, 0);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.returned, 0);
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(r.sourcePosition, 0);
    EXPECT_EQ(r.progress.size(), 1u);
}

TEST(CodecRun, CancelAfterARefillEndsStoredCopy) {
    // Cancelled after the first block: the stored copy stops at the end-of-input flag.
    const DecodeOutcome r = Expand(kMethodNone, Bytes(20000, 7), 0, 0, false, 1);
    EXPECT_TRUE(r.out.empty());
    EXPECT_EQ(r.progress, (std::vector<int32_t>{0, 40, 100})) << "the closing call still comes after a normal end";
}

TEST(CodecRun, ScramblingUsesKeyBytesLeastSignificantFirst) {
    const int32_t key = 0x04030201;
    const Bytes plain = test::Text("ABCDEFGH");
    Bytes stored = plain;
    for (size_t i = 0; i < stored.size(); ++i) stored[i] ^= static_cast<uint8_t>(1 + i % 4);
    const DecodeOutcome r = Expand(kMethodNone, stored, 8, key, true);
    EXPECT_EQ(r.out, plain);

    const DecodeOutcome notScrambled = Expand(kMethodNone, plain, 8, key, false);
    EXPECT_EQ(notScrambled.out, plain) << "a key without the scrambled flag changes nothing";

    // Compressing with a key scrambles the sink, restarting at k0 for every run.
    for (int run = 0; run < 2; ++run) {
        MemoryStream src(plain), dst;
        const CodecResult r = RunMethod(CodecDirection::Compress, kMethodNone, dst, src, 8, 0, key);
        EXPECT_EQ(dst.Bytes(), stored);
        EXPECT_EQ(r.Checksum, 0x41u + 0x42 + 0x43 + 0x44 + 0x45 + 0x46 + 0x47 + 0x48) << "sum of the plain input";
    }
}

TEST(CodecRun, ShortSourceEndsStoredCopyQuietly) {
    // SourceSize beyond the stream: the source takes what it gets.
    Bytes data = test::Text("hello");
    MemoryStream src(data), dst;
    EXPECT_EQ(RunMethod(CodecDirection::Expand, kMethodNone, dst, src, 1000).Count, 6);
    EXPECT_EQ(dst.Bytes(), data);
}

TEST(CodecRun, UnknownAndCustomMethodsRunNothing) {
    for (uint8_t method : {uint8_t{3}, uint8_t{5}, uint8_t{255}}) {
        const DecodeOutcome r = Expand(method, test::Text("abc"), 3);
        EXPECT_TRUE(r.out.empty()) << int(method);
        EXPECT_EQ(r.checksum, 0u);
        EXPECT_EQ(r.returned, 1);
    }
}

TEST(CodecRun, CompressBudgetIsTheInputSize) {
    // RLE of a single escape byte needs two bytes: more than its input.
    TCodecState st;
    MemoryStream src(Bytes{0x94}), dst;
    try {
        RunCodec(st, RoutineFor<CodecDirection::Compress>(kMethodRle),
                 {.Direction = CodecDirection::Compress, .Dest = dst, .Source = src, .SourceSize = 1});
        FAIL() << "expected EUnableToCompress";
    } catch (const EUnableToCompress& e) {
        EXPECT_STREQ(e.what(), "Could not compress data, will store instead");
    }
    EXPECT_TRUE(st.InBuffer == nullptr && st.OutBuffer == nullptr) << "buffers are released when a run fails";
}

// A destination that accepts only so many bytes, like a full disk.
class FullDisk : public MemoryStream {
public:
    explicit FullDisk(int32_t room) : room_(room) {}
    int32_t Write(const void* b, int32_t n) override {
        const int32_t take = std::min(n, room_);
        room_ -= take;
        return MemoryStream::Write(b, take);
    }

private:
    int32_t room_;
};

TEST(CodecRun, ShortWriteRaisesWriteError) {
    Bytes data(20000, 1);
    MemoryStream src(data);
    FullDisk dst(10000);
    EXPECT_THROW(RunMethod(CodecDirection::Expand, kMethodNone, dst, src, 20000), EWriteError);
    EXPECT_EQ(dst.Bytes().size(), 10000u);
}

// An LH5 block of `symbols` equal matches of `len` bytes, each copying spaces from 4097
// bytes back (a position code of 13 significant bits alone, then 12 zero bits).
Bytes MatchOnlyBlock(uint16_t symbols, unsigned len) {
    test::BitWriter w;
    w.Put(symbols, 16);
    w.Put(0, 5), w.Put(0, 5);          // code-length code: one symbol of no bits
    w.Put(0, 9), w.Put(253 + len, 9);  // literal/length code: the match length alone
    w.Put(0, 4), w.Put(13, 4);         // position code: 13 significant bits alone
    for (unsigned i = 0; i < symbols; ++i) w.Put(0, 12);
    return w.Finish();
}

TEST(CodecRun, LargestEntryCountsWithoutOverflow) {
    // 2^31 - 1 bytes (the largest size the format holds): 128 blocks of 65535 matches of
    // 256 bytes, then 217 matches of 151 bytes. Counting from 1, the run passes 2^31.
    const Bytes full = MatchOnlyBlock(65535, 256), last = MatchOnlyBlock(217, 151);
    ASSERT_EQ(full.size() * 8, 52u + 65535u * 12) << "whole bytes, so blocks can follow each other";
    ASSERT_EQ(last.size() * 8, 52u + 217u * 12);
    Bytes coded;
    coded.reserve(128 * full.size() + last.size());
    for (int i = 0; i < 128; ++i) coded.insert(coded.end(), full.begin(), full.end());
    coded.insert(coded.end(), last.begin(), last.end());
    constexpr int32_t kLargest = 2147483647;
    ASSERT_EQ(int64_t{128} * 65535 * 256 + 217 * 151, kLargest);

    MemoryStream src(std::move(coded));
    CountingStream sink;
    const CodecResult r =
        RunMethod(CodecDirection::Expand, kMethodLh5, sink, src, static_cast<int32_t>(src.Size()), kLargest);
    EXPECT_EQ(sink.Size(), kLargest);
    EXPECT_EQ(src.Position(), src.Size());
    EXPECT_EQ(r.Checksum, static_cast<uint32_t>(0x20u * static_cast<uint32_t>(kLargest))) << "spaces, summed with wrap";
    EXPECT_EQ(r.Count, static_cast<int32_t>(0x80000000u)) << "the written count plus one, as a 32-bit integer";
}

}  // namespace
}  // namespace kelp
