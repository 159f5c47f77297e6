// The fast LZH and LH5 decoders against the byte-at-a-time ones: the same chunks read,
// the same progress reports and the source left at the same place, for well-formed
// and damaged streams alike, on both sides of every chunk boundary.
#include <gtest/gtest.h>

#include "archive/codec/CodecState.h"
#include "archive/codec/MethodRoutines.h"
#include "archive/codec/Methods.h"
#include "support/ArchiveFixture.h"
#include "support/CodecHarness.h"
#include "support/DecodeRun.h"
#include "support/ReferenceDecoders.h"

namespace kelp {
namespace {

using test::Bytes;
using test::DecodeSetup;

struct Method {
    const char* name;
    uint8_t id;
    CodecRoutine fast;
    CodecRoutine reference;
};
void PrintTo(const Method& m, std::ostream* os) { *os << m.name; }

const Method kLzh{"LZH", kMethodLzh, ExpandLzh, test::ReferenceExpandLzh};
const Method kLh5{"LH5", kMethodLh5, ExpandLh5, test::ReferenceExpandLh5};

class ExactRead : public ::testing::TestWithParam<Method> {
protected:
    // Runs both decoders; fails on any visible difference and returns the reference's outcome.
    test::DecodeOutcome Both(const DecodeSetup& s, const std::string& what) {
        const auto fast = test::RunDecode(GetParam().fast, s);
        const auto reference = test::RunDecode(GetParam().reference, s);
        EXPECT_EQ(test::Difference(fast, reference), "") << what;
        return reference;
    }
    // Well-formed text whose coded form spans three chunks.
    const Bytes plain = test::SampleText(100000);
    const Bytes coded = test::Encode(GetParam().id, plain);
};

std::vector<int32_t> ProgressAfterChunks(int chunks, int32_t total) {
    std::vector<int32_t> p{0};
    for (int i = 1; i <= chunks; ++i)
        p.push_back(TCodecState::Percentage(std::min<int32_t>(i * kCodecChunk, total), total));
    p.push_back(100);
    return p;
}

TEST_P(ExactRead, WellFormedStreamEndsAtItsLastByte) {
    ASSERT_GT(coded.size(), 2u * kCodecChunk) << "the sample must span three chunks";
    ASSERT_LT(coded.size(), 3u * kCodecChunk);
    const auto total = static_cast<int32_t>(coded.size());
    const auto r = Both({.data = coded, .sourceSize = total, .destSize = static_cast<int32_t>(plain.size())}, "whole");
    EXPECT_TRUE(r.out == plain);
    EXPECT_EQ(r.sourcePosition, total);
    EXPECT_EQ(r.progress, ProgressAfterChunks(3, total));
}

// Decoding that ends before the entry's data does (the size claims less than the
// data holds): the next chunk is read only if the reader took a byte of it.
TEST_P(ExactRead, DecodingEndingEarlyOnEitherSideOfAChunkBoundary) {
    const auto total = static_cast<int32_t>(coded.size());
    auto leftAt = [&](int32_t destSize) {
        return test::RunDecode(GetParam().reference, {.data = coded, .sourceSize = total, .destSize = destSize})
            .sourcePosition;
    };
    for (int chunk = 1; chunk <= 2; ++chunk) {
        const int64_t boundary = int64_t{chunk} * kCodecChunk;
        // The first size whose decoding takes a byte of the next chunk.
        int32_t lo = 1, hi = static_cast<int32_t>(plain.size());
        while (lo < hi) {
            const int32_t mid = lo + (hi - lo) / 2;
            if (leftAt(mid) > boundary) hi = mid; else lo = mid + 1;
        }
        for (int32_t destSize = lo - 6; destSize <= lo + 5; ++destSize) {
            const auto r = Both({.data = coded, .sourceSize = total, .destSize = destSize},
                                "chunk " + std::to_string(chunk) + ", size " + std::to_string(destSize));
            const int chunksRead = destSize < lo ? chunk : chunk + 1;
            EXPECT_EQ(r.sourcePosition, std::min<int64_t>(int64_t{chunksRead} * kCodecChunk, total)) << destSize;
            EXPECT_EQ(r.progress, ProgressAfterChunks(chunksRead, total)) << destSize;
        }
    }
}

// The data ends before the decoding does: a cut entry, its bytes cut on either side of
// a chunk boundary, with other bytes or nothing after it.
TEST_P(ExactRead, DataEndingEarlyOnEitherSideOfAChunkBoundary) {
    for (size_t boundary : {size_t{kCodecChunk}, size_t{2 * kCodecChunk}}) {
        for (size_t cut = boundary - 3; cut <= boundary + 3; ++cut) {
            const Bytes part(coded.begin(), coded.begin() + static_cast<long>(cut));
            for (bool claimsAll : {false, true}) {
                const DecodeSetup s{.data = part,
                                    .sourceSize = static_cast<int32_t>(claimsAll ? coded.size() : cut),
                                    .destSize = static_cast<int32_t>(plain.size()),
                                    .streamEndsWithData = claimsAll};
                const auto r = Both(s, "cut " + std::to_string(cut) + (claimsAll ? ", size claims all" : ""));
                EXPECT_EQ(r.sourcePosition, static_cast<int64_t>(cut));
                EXPECT_GE(r.out.size(), plain.size());
            }
        }
    }
}

TEST_P(ExactRead, CancelAtEveryRefill) {
    const auto total = static_cast<int32_t>(coded.size());
    for (int call = 1; call <= 4; ++call) {
        const auto r = Both({.data = coded, .sourceSize = total, .destSize = static_cast<int32_t>(plain.size()),
                             .cancelAtCall = call},
                            "cancel at call " + std::to_string(call));
        EXPECT_GE(r.out.size(), plain.size());
        if (call <= 2) {
            EXPECT_FALSE(r.out == plain) << "the bytes after a cancel count as zeros";
        }
    }
}

TEST_P(ExactRead, ScrambledStreams) {
    const int32_t key = 0x5A3C9601;
    Bytes stored = coded;
    for (size_t i = 0; i < stored.size(); ++i) stored[i] ^= static_cast<uint8_t>(key >> (8 * (i % 4)));
    const auto total = static_cast<int32_t>(stored.size());
    for (int cancel : {-1, 2}) {
        const auto r = Both({.data = stored, .sourceSize = total, .destSize = static_cast<int32_t>(plain.size()),
                             .key = key, .scrambled = true, .cancelAtCall = cancel},
                            "cancel at " + std::to_string(cancel));
        if (cancel < 0) {
            EXPECT_TRUE(r.out == plain);
        }
    }
}

TEST_P(ExactRead, ArbitraryBytes) {
    for (uint64_t seed = 1; seed <= 6; ++seed) {
        const Bytes junk = test::SampleRandom(kCodecChunk + 40 * seed, seed);
        for (int32_t destSize : {1, 100, 5000, 70000}) {
            Both({.data = junk, .sourceSize = static_cast<int32_t>(junk.size()), .destSize = destSize},
                 "seed " + std::to_string(seed) + ", size " + std::to_string(destSize));
        }
    }
}

// A size below zero: LZH decodes and reads nothing; LH5 loads its first 16 bits,
// which reads the first chunk, and decodes nothing.
TEST_P(ExactRead, NegativeAndZeroSizes) {
    const auto total = static_cast<int32_t>(coded.size());
    for (int32_t destSize : {0, -1, -2147483647 - 1}) {
        const auto r = Both({.data = coded, .sourceSize = total, .destSize = destSize}, std::to_string(destSize));
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(r.returned, 1);
        const bool readsFirstChunk = destSize < 0 && GetParam().id == kMethodLh5;
        EXPECT_EQ(r.sourcePosition, readsFirstChunk ? kCodecChunk : 0) << destSize;
        EXPECT_EQ(r.progress, readsFirstChunk ? ProgressAfterChunks(1, total) : (std::vector<int32_t>{0, 100}))
            << destSize;
    }
}

INSTANTIATE_TEST_SUITE_P(Decoders, ExactRead, ::testing::Values(kLzh, kLh5),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelp
