// The LZH decoder and its adaptive model.
#include <gtest/gtest.h>

#include <algorithm>

#include "archive/codec/LzhModel.h"
#include "archive/codec/Methods.h"
#include "archive/codec/MethodRoutines.h"
#include "support/ArchiveFixture.h"
#include "support/DecodeRun.h"
#include "support/LhaMember.h"
#include "support/LzhSymbolWriter.h"

namespace kelp {
namespace {

using test::Bytes;

// Codes are left-aligned in a byte: upper part 1 has code 0x20 with length 4, that is the bits
// 0010.
TEST(LzhDistanceCode, IsCanonicalWithTheDocumentedCodes) {
    const auto& t = lzh::kDistance;
    const std::vector<std::tuple<int, uint8_t, uint8_t>> known = {
        {0, 0x00, 3}, {1, 0x20, 4}, {2, 0x30, 4}, {3, 0x40, 4}, {4, 0x50, 5},
        {12, 0x90, 6}, {24, 0xC0, 7}, {48, 0xF0, 8}, {63, 0xFF, 8}};
    for (auto [upper, code, len] : known) {
        EXPECT_EQ(t.Code[upper], code) << upper;
        EXPECT_EQ(t.CodeLen[upper], len) << upper;
    }
    // Every byte value starts with exactly one code.
    for (int b = 0; b < 256; ++b) {
        // For any byte b, the code whose length is len and whose top len bits equal b's top len
        // bits must be the one found; for 0x25, 0x25 >> 4 == 0x20 >> 4 == 2 selects upper part 1.
        const int u = t.PrefixToUpper[b];
        const int len = t.PrefixToLen[b];
        EXPECT_EQ(len, t.CodeLen[u]);
        EXPECT_EQ(b >> (8 - len), t.Code[u] >> (8 - len)) << b;
    }
}

// Checks the model's invariants: sorted weights, adjacent siblings, sums, links.
void ExpectConsistent(const lzh::Model& m) {
    // Weights must not decrease with node index across the whole array.
    for (int i = 0; i + 1 < lzh::kNodes; ++i) ASSERT_LE(m.Freq[i], m.Freq[i + 1]) << i;
    for (int n = 0; n < lzh::kNodes; ++n) {
        const int d = m.Down[n];
        // A Down value of kNodes or more marks a leaf, which has one back-link; an inner node's
        // two children sit at d and d + 1, and its weight is their sum.
        if (d >= lzh::kNodes) {
            ASSERT_EQ(m.Up[d], n);
        } else {
            ASSERT_EQ(m.Up[d], n);
            ASSERT_EQ(m.Up[d + 1], n);
            ASSERT_EQ(m.Freq[n], m.Freq[d] + m.Freq[d + 1]) << n;
        }
    }
}

TEST(LzhModel, RebuildHalvesLeavesUpwardsWhenRootReaches0x8000) {
    auto m = std::make_unique<lzh::Model>();
    m->StartModel();
    ExpectConsistent(*m);
    // Skewed symbol stream until the root is at the rebuild weight.
    int updates = 0;
    // Mostly 'e', with every eleventh update going to symbol updates % kSymbols; the loop must
    // land on the rebuild weight exactly, which the assertion below checks.
    while (m->Freq[lzh::kRoot] < lzh::kRebuildWeight) {
        m->UpdateModel((updates * 7 % 11 == 0) ? updates % lzh::kSymbols : 'e');
        ++updates;
    }
    ExpectConsistent(*m);
    ASSERT_EQ(m->Freq[lzh::kRoot], lzh::kRebuildWeight);
    std::vector<int> before(lzh::kSymbols);
    // Up[kNodes + s] is the leaf node of symbol s, so this records each symbol's weight before the
    // rebuild.
    for (int s = 0; s < lzh::kSymbols; ++s) before[s] = m->Freq[m->Up[lzh::kNodes + s]];

    m->UpdateModel('x');
    ExpectConsistent(*m);
    for (int s = 0; s < lzh::kSymbols; ++s) {
        // A rebuild halves each leaf rounding up, so 5 becomes 3 and 1 stays 1; 'x' then gains
        // one, so a weight of 4 for 'x' becomes 2 + 1 = 3.
        const int expected = (before[s] + 1) / 2 + (s == 'x' ? 1 : 0);
        EXPECT_EQ(m->Freq[m->Up[lzh::kNodes + s]], expected) << s;
    }
    EXPECT_LT(m->Freq[lzh::kRoot], lzh::kRebuildWeight);
}

Bytes DecodeLzh(const Bytes& coded, int32_t size) { return test::Decode(kMethodLzh, coded, size); }

TEST(LzhDecoder, DecodesChosenSymbols) {
    struct Case {
        const char* what;
        std::function<void(test::LzhSymbolWriter&)> write;
        Bytes expected;
    };
    auto repeat = [](uint8_t b, size_t n) { return Bytes(n, b); };
    // Match(len, d) copies from d + 1 bytes back, so distance 0 repeats the previous byte; before
    // any output the window holds spaces, so a match that reaches behind the start yields spaces.
    const std::vector<Case> cases = {
        {"literals", [](auto& w) { for (char c : std::string("abc")) w.Literal(static_cast<uint8_t>(c)); },
         test::Text("abc")},
        {"distance 0 length 60 repeats the previous byte",
         [](auto& w) { w.Literal('A'); w.Match(60, 0); }, repeat('A', 61)},
        {"distance 0 length 10 after two literals",
         [](auto& w) { w.Literal('x'); w.Literal('y'); w.Match(10, 0); }, test::Text("xyyyyyyyyyyy")},
        {"a first match copies the initial spaces", [](auto& w) { w.Match(10, 100); }, repeat(' ', 10)},
        {"distance 1 repeats a pair",
         [](auto& w) { w.Literal('a'); w.Literal('b'); w.Match(6, 1); }, test::Text("abababab")},
        {"far distance reaches into the spaces",
         [](auto& w) { w.Literal('q'); w.Match(3, 4035); }, test::Text("q   ")},
    };
    for (const auto& c : cases) {
        test::LzhSymbolWriter w;
        c.write(w);
        EXPECT_EQ(DecodeLzh(w.Finish(), static_cast<int32_t>(c.expected.size())), c.expected) << c.what;
    }
}

// The decoder finishes the match in progress: 1 literal plus 20 copied bytes gives 21 bytes,
// although only 5 were asked for.
TEST(LzhDecoder, AMatchIsWrittenInFullPastDestSize) {
    test::LzhSymbolWriter w;
    w.Literal('z');
    w.Match(20, 0);
    EXPECT_EQ(DecodeLzh(w.Finish(), 5).size(), 21u);
}

TEST(LzhDecoder, ManySymbolsAcrossModelRebuilds) {
    // Enough symbols for several rebuilds; the writer keeps its own model in step.
    test::LzhSymbolWriter w;
    Bytes expected;
    uint32_t x = 1;
    // The generator wraps in 32 bits; matches start only after 70 bytes, so dist + 1 is at most 64
    // and never reaches behind the start.
    while (expected.size() < 300000) {
        x = x * 1103515245 + 12345;
        if ((x >> 16) % 5 == 0 && expected.size() > 70) {
            const int len = 3 + static_cast<int>((x >> 8) % 58);
            const int dist = static_cast<int>((x >> 3) % 64);
            w.Match(len, dist);
            const size_t from = expected.size() - dist - 1;
            // Copying byte by byte lets a match longer than its distance repeat its own output, as
            // the decoder does.
            for (int k = 0; k < len; ++k) expected.push_back(expected[from + k]);
        } else {
            // Literals come from a 13-letter set, giving the adaptive model a skewed distribution.
            const uint8_t c = static_cast<uint8_t>("etaoin shrdlu"[(x >> 20) % 13]);
            w.Literal(c);
            expected.push_back(c);
        }
    }
    EXPECT_EQ(DecodeLzh(w.Finish(), static_cast<int32_t>(expected.size())), expected);
}

TEST(LzhDecoder, ExhaustedInputDecodesAsZeroBits) {
    const int32_t size = 5000;
    // With no input left, the decoder reads zero bits; the same output from 4000 zero bytes shows
    // that the two cases agree.
    const Bytes fromNothing = DecodeLzh({}, size);
    EXPECT_GE(fromNothing.size(), static_cast<size_t>(size)) << "a last match may run past the size";
    EXPECT_EQ(fromNothing[0], 116) << "the all-zero path of a fresh tree leads to symbol 116";
    EXPECT_EQ(fromNothing, DecodeLzh(Bytes(4000, 0), size));
}

TEST(LzhDecoder, DestSizeZeroReadsNothing) {
    const auto o = test::RunDecode(RoutineFor<CodecDirection::Expand>(kMethodLzh), {.data = {1, 2, 3}, .sourceSize = 3});
    EXPECT_EQ(o.checksum, 0u);
    EXPECT_EQ(o.sourcePosition, 0);
    EXPECT_TRUE(o.out.empty());
    // Even with nothing to decode, progress is reported as 0 and then 100.
    EXPECT_EQ(o.progress, (std::vector<int32_t>{0, 100}));
}

TEST(LzhDecoder, DamagedStreamsEndInAChecksumMismatchNotACrash) {
    const auto member = test::ReadLhaMember(test::ReadFile(KELP_FIXTURES_DIR "/lzh/text.lh1.lzh"));
    ASSERT_TRUE(member.has_value());
    const Bytes expected = test::ReadFile(KELP_FIXTURES_DIR "/lzh/text.txt");
    // Cuts at 0 bytes, 1 byte, half and one byte short; each truncated stream is decoded up to the
    // full size from zero bits.
    for (size_t cut : {size_t{0}, size_t{1}, member->data.size() / 2, member->data.size() - 1}) {
        Bytes damaged(member->data.begin(), member->data.begin() + static_cast<long>(cut));
        uint32_t sum = 0;
        const Bytes out = test::Decode(kMethodLzh, damaged, static_cast<int32_t>(expected.size()), &sum);
        EXPECT_GE(out.size(), expected.size());
        // The byte sum must differ from the original's, so the damage is seen as a checksum
        // mismatch.
        EXPECT_NE(sum, test::ByteSumOf(expected)) << cut;
    }
}

}  // namespace
}  // namespace kelp
