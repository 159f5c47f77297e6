#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "archive/codec/Lh5Huffman.h"
#include "archive/codec/Lh5Table.h"
#include "archive/codec/Methods.h"
#include "archive/codec/MethodRoutines.h"
#include "support/ArchiveFixture.h"
#include "support/CodecHarness.h"
#include "support/DecodeRun.h"

namespace kelp {
namespace {

using test::Bytes;
using test::BitWriter;

struct Sample {
    const char* name;
    Bytes (*make)();
};
void PrintTo(const Sample& s, std::ostream* os) { *os << s.name; }

Bytes Spaces() { return Bytes(3000, ' '); }
Bytes OneRun() { return Bytes(20000, 0); }
Bytes Text() { return test::SampleText(12000); }
Bytes Code() { return test::SampleCode(30000); }
Bytes Runs() { return test::SampleRuns(50000); }
// Several 16 KB symbol blocks and many dictionary refills.
Bytes Large() {
    Bytes b = test::SampleText(120000);
    const Bytes c = test::SampleCode(120000);
    b.insert(b.end(), c.begin(), c.end());
    const Bytes r = test::SampleRandom(20000, 9);
    b.insert(b.end(), r.begin(), r.end());
    const Bytes t = test::SampleText(60000);
    b.insert(b.end(), t.begin(), t.end());
    return b;
}
// Exactly one dictionary's worth, and one byte either side.
Bytes DictMinus() { return test::SampleCode(8191); }
Bytes Dict() { return test::SampleCode(8192); }
Bytes DictPlus() { return test::SampleCode(8193); }

const Sample kSamples[] = {{"Spaces", Spaces}, {"OneRun", OneRun},       {"Text", Text},
                           {"Code", Code},     {"Runs", Runs},           {"Large", Large},
                           {"DictMinus", DictMinus}, {"Dict", Dict}, {"DictPlus", DictPlus}};

class Lh5RoundTrip : public ::testing::TestWithParam<Sample> {};

TEST_P(Lh5RoundTrip, DecodesToTheInputAndIsSmaller) {
    const Bytes plain = GetParam().make();
    const auto coded = test::TryCompress(kMethodLh5, plain);
    ASSERT_TRUE(coded.has_value());
    EXPECT_LT(coded->size(), plain.size());
    EXPECT_TRUE(test::Decode(kMethodLh5, *coded, static_cast<int32_t>(plain.size())) == plain);
}

INSTANTIATE_TEST_SUITE_P(Samples, Lh5RoundTrip, ::testing::ValuesIn(kSamples),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Lh5Encoder, EmptyInputWritesNothing) {
    EXPECT_TRUE(test::CompressUnbounded(kMethodLh5, {}).empty());
    const auto coded = test::TryCompress(kMethodLh5, {});
    ASSERT_TRUE(coded.has_value());
    EXPECT_TRUE(coded->empty());
}

// One byte: block size 1 (16 bits), code-length code "count 0, symbol 0" (5 + 5),
// literal/length code "count 0, the byte" (9 + 9), position code "count 0,
// symbol 0" (4 + 4), no bits for the literal itself: 52 bits, 7 bytes.
TEST(Lh5Encoder, OneByteIsSevenBytesAndDoesNotFitItsBudget) {
    for (int c : {0x00, 0x41, 0xFF}) {
        const Bytes plain{static_cast<uint8_t>(c)};
        BitWriter expected;
        expected.Put(1, 16);
        expected.Put(0, 5);
        expected.Put(0, 5);
        expected.Put(0, 9);
        expected.Put(static_cast<uint32_t>(c), 9);
        expected.Put(0, 4);
        expected.Put(0, 4);
        const Bytes coded = test::CompressUnbounded(kMethodLh5, plain);
        EXPECT_TRUE(coded == expected.Finish()) << c;
        EXPECT_TRUE(test::Decode(kMethodLh5, coded, 1) == plain) << c;
        EXPECT_FALSE(test::TryCompress(kMethodLh5, plain).has_value()) << c;
    }
}

TEST(Lh5Encoder, IncompressibleInputRaisesAtTheBudget) {
    const Bytes plain = test::SampleRandom(40000, 5);
    EXPECT_FALSE(test::TryCompress(kMethodLh5, plain).has_value());
    const Bytes unbounded = test::CompressUnbounded(kMethodLh5, plain);
    EXPECT_GT(unbounded.size(), plain.size());
    EXPECT_TRUE(test::Decode(kMethodLh5, unbounded, static_cast<int32_t>(plain.size())) == plain);
}

// Fibonacci counts give the deepest Huffman trees: 24 symbols would need codes of
// 23 bits. The builder cuts them to 16 and the code must stay complete (the table
// builder accepts only complete codes), with rarer symbols never getting shorter codes.
TEST(Lh5Huffman, FibonacciCountsAreLimitedToSixteenBitsAndStayComplete) {
    constexpr int n = 24;
    uint16_t freq[2 * n - 1] = {};
    uint32_t a = 1, b = 1;
    for (int i = 0; i < n; ++i) {
        freq[i] = static_cast<uint16_t>(a);
        const uint32_t next = a + b;
        a = b;
        b = next;
    }
    uint8_t len[n];
    uint16_t code[n];
    lh5::TreeNodes nodes{};
    lh5::HuffmanBuilder builder;
    const int root = builder.MakeTree(n, freq, len, code, nodes);
    EXPECT_GE(root, n);
    uint32_t kraft = 0;
    for (int i = 0; i < n; ++i) {
        ASSERT_GE(len[i], 1) << i;
        ASSERT_LE(len[i], 16) << i;
        kraft += 1u << (16 - len[i]);
        if (i > 0) {
            EXPECT_LE(len[i], len[i - 1]) << i;
        }
    }
    EXPECT_EQ(kraft, 1u << 16);
    // The canonical codes decode back to their symbols through the decoder's table.
    uint16_t table[1 << 12];
    lh5::TreeNodes decodeNodes{};
    lh5::BuildTable(n, len, 12, table, decodeNodes);
    for (int i = 0; i < n; ++i) {
        unsigned j = table[code[i] >> 4];
        for (uint32_t mask = 1u << 3; j >= static_cast<unsigned>(n); mask >>= 1)
            j = (code[i] & mask) ? decodeNodes.Right[j] : decodeNodes.Left[j];
        EXPECT_EQ(j, static_cast<unsigned>(i));
    }
}

// --- Table builder ---------------------------------------------------------------

TEST(Lh5BuildTable, ShortCodesComeFromTheTableLongOnesFromTheTree) {
    // Lengths 1, 2, ..., 15, 16, 16: complete. Symbol k has the code of k ones then
    // a zero; the last two are fifteen ones followed by 0 and 1.
    uint8_t lengths[17];
    for (int k = 0; k < 16; ++k) lengths[k] = static_cast<uint8_t>(k + 1);
    lengths[16] = 16;
    uint16_t table[1 << 12];
    lh5::TreeNodes nodes{};
    lh5::BuildTable(17, lengths, 12, table, nodes);
    auto decode = [&](uint32_t code16) {
        unsigned j = table[code16 >> 4];
        for (uint32_t mask = 1u << 3; j >= 17; mask >>= 1) j = (code16 & mask) ? nodes.Right[j] : nodes.Left[j];
        return j;
    };
    for (int k = 0; k < 16; ++k) {
        const uint32_t code = (0xFFFFu << (16 - k)) & 0xFFFF;  // k ones, then zeros
        EXPECT_EQ(decode(code), static_cast<unsigned>(k)) << k;
        if (k < 12) {
            EXPECT_EQ(table[code >> 4], k) << "a code of " << k + 1 << " bits is one look-up";
        }
    }
    EXPECT_EQ(decode(0xFFFF), 16u);
    EXPECT_GE(table[0xFFF], 17) << "codes beyond 12 bits continue in the tree";
}

struct BadLengths {
    const char* name;
    std::vector<uint8_t> lengths;
};
void PrintTo(const BadLengths& b, std::ostream* os) { *os << b.name; }

std::vector<uint8_t> Repeat(std::initializer_list<std::pair<int, uint8_t>> runs) {
    std::vector<uint8_t> v;
    for (auto [n, len] : runs) v.insert(v.end(), static_cast<size_t>(n), len);
    return v;
}

class Lh5BuildTableRejects : public ::testing::TestWithParam<BadLengths> {};

TEST_P(Lh5BuildTableRejects, IncompleteOrOverfullCodes) {
    const auto& lengths = GetParam().lengths;
    uint16_t table[1 << 8];
    lh5::TreeNodes nodes{};
    EXPECT_THROW(lh5::BuildTable(static_cast<int>(lengths.size()), lengths.data(), 8, table, nodes),
                 ELZHBadDecodeTable);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Lh5BuildTableRejects,
    ::testing::Values(
        BadLengths{"AllZero", Repeat({{19, 0}})},
        BadLengths{"Sum65535", Repeat({{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8},
                                        {1, 9}, {1, 10}, {1, 11}, {1, 12}, {1, 13}, {1, 14}, {1, 15}, {1, 16}})},
        BadLengths{"Sum65537", Repeat({{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8},
                                        {1, 9}, {1, 10}, {1, 11}, {1, 12}, {1, 13}, {1, 14}, {1, 15}, {3, 16}})},
        BadLengths{"SingleOneBitCode", Repeat({{1, 1}, {13, 0}})},
        BadLengths{"ThreeOneBitCodes", Repeat({{3, 1}})},
        BadLengths{"LengthAbove16", Repeat({{1, 1}, {1, 17}, {1, 17}})}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Hand-made streams -----------------------------------------------------------

// A block header whose three codes each have a single symbol of no bits.
void SingleSymbolBlock(BitWriter& w, uint32_t size, uint32_t symbol, uint32_t position = 0) {
    w.Put(size, 16);
    w.Put(0, 5);
    w.Put(0, 5);
    w.Put(0, 9);
    w.Put(symbol, 9);
    w.Put(0, 4);
    w.Put(position, 4);
}

TEST(Lh5Decoder, SingleSymbolBlockRepeatsThatSymbol) {
    BitWriter w;
    SingleSymbolBlock(w, 5, 'x');
    EXPECT_TRUE(test::Decode(kMethodLh5, w.Finish(), 5) == Bytes(5, 'x'));
}

// A match with a single position symbol 0 (distance 0) copies the byte before the
// write position; at the start that is the window's initial space.
TEST(Lh5Decoder, FirstMatchCopiesTheInitialSpaces) {
    BitWriter w;
    SingleSymbolBlock(w, 2, 256 + 10 - 3);  // two matches of length 10
    EXPECT_TRUE(test::Decode(kMethodLh5, w.Finish(), 20) == Bytes(20, ' '));
}

// A size field of 0 stands for 65536 symbols; the next block follows after them.
TEST(Lh5Decoder, BlockSizeZeroMeans65536Symbols) {
    BitWriter w;
    SingleSymbolBlock(w, 0, 'a');
    SingleSymbolBlock(w, 4, 'b');
    Bytes expected(65536, 'a');
    expected.insert(expected.end(), 4, 'b');
    EXPECT_TRUE(test::Decode(kMethodLh5, w.Finish(), 65540) == expected);
}

TEST(Lh5Decoder, DestSizeZeroReadsNothing) {
    const auto o = test::RunDecode(RoutineFor<CodecDirection::Expand>(kMethodLh5), {.data = {1, 2, 3}, .sourceSize = 3});
    EXPECT_TRUE(o.out.empty());
    EXPECT_EQ(o.sourcePosition, 0);
    EXPECT_EQ(o.checksum, 0u);
}

// A crafted stream as its bit fields: each a value in so many bits.
using Fields = std::vector<std::pair<uint32_t, int>>;

Fields Join(std::initializer_list<Fields> parts) {
    Fields all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A one-symbol block whose code-length code gives symbols 0, 1, 2 the codes 0,
// 10 and 11 (lengths 1, 2, 2: complete), with no extra zeros after the third;
// the literal/length count field follows.
const Fields kThreeCodeLenSymbols = {{1, 16}, {3, 5}, {1, 3}, {2, 3}, {2, 3}, {0, 2}};

struct BadStream {
    const char* name;
    Fields fields;
};
void PrintTo(const BadStream& b, std::ostream* os) { *os << b.name; }

const std::vector<BadStream> kBadStreams = {
    // A single literal/length value beyond the 510 symbols there are.
    {"CodeLenSingleValue510", {{1, 16}, {0, 5}, {0, 5}, {0, 9}, {510, 9}}},
    {"CodeLenSingleValue511", {{1, 16}, {0, 5}, {0, 5}, {0, 9}, {511, 9}}},
    // A single code-length value beyond the 19 symbols there are.
    {"LengthCodeSingleValue19", {{1, 16}, {0, 5}, {19, 5}}},
    // A single position value beyond the 14 symbols there are.
    {"PositionSingleValue14", {{1, 16}, {0, 5}, {0, 5}, {0, 9}, {'a', 9}, {0, 4}, {14, 4}}},
    {"PositionSingleValue15", {{1, 16}, {0, 5}, {0, 5}, {0, 9}, {'a', 9}, {0, 4}, {15, 4}}},
    // 510 literal/length lengths are sent, then symbol 2 (a run of 20 + n zeros)
    // with n = 500 goes past them.
    {"ZeroRunPast510", Join({kThreeCodeLenSymbols, {{510, 9}, {3, 2}, {500, 9}}})},
    // A length field of 111 followed by ten ones describes a length of 17.
    {"LengthAbove16", {{1, 16}, {2, 5}, {0x7, 3}, {0x3FF, 10}, {0, 1}, {0, 16}}},
    // Literal/length count field above 510.
    {"CodeLenCount511", Join({kThreeCodeLenSymbols, {{511, 9}}, Fields(600, {0, 1})})},
    // Lengths that are not a complete code: two literal lengths, both zero
    // (symbol 0), give no code at all.
    {"IncompleteLiteralCode", Join({kThreeCodeLenSymbols, {{2, 9}, {0, 1}, {0, 1}}})},
};

class Lh5DecoderRejects : public ::testing::TestWithParam<BadStream> {};

TEST_P(Lh5DecoderRejects, MalformedStreamWithTheBadTableError) {
    try {
        BitWriter w;
        for (const auto& [value, bits] : GetParam().fields) w.Put(value, bits);
        test::Decode(kMethodLh5, w.Finish(), 100);
        FAIL() << "no error";
    } catch (const ELZHBadDecodeTable& e) {
        EXPECT_STREQ(e.what(), "Bad decode table in archive!");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Lh5DecoderRejects, ::testing::ValuesIn(kBadStreams),
                         [](const auto& info) { return std::string(info.param.name); });

// Arbitrary bytes either decode to DestSize bytes or end in the bad-table error;
// under the sanitizers this also shows that no table is read out of bounds.
TEST(Lh5Decoder, ArbitraryBytesNeverEscapeTheTables) {
    int rejected = 0;
    for (uint64_t seed = 1; seed <= 400; ++seed) {
        Bytes stream = test::SampleRandom(64 + seed % 200, seed);
        if (seed % 2) stream[0] = 0;  // small blocks reach the symbols more often
        try {
            const Bytes out = test::Decode(kMethodLh5, stream, 3000);
            EXPECT_GE(out.size(), 3000u);
        } catch (const ELZHBadDecodeTable&) {
            ++rejected;
        }
    }
    EXPECT_GT(rejected, 0);
}

// A bad table found in a later block: what was decoded before it has been handed
// to the sink, whole 8192-byte output blocks stand in the destination.
TEST(Lh5Decoder, BadTableInALaterBlockKeepsFullOutputBlocks) {
    BitWriter w;
    SingleSymbolBlock(w, 9000, 'k');
    w.Put(1, 16);
    w.Put(0, 5);
    w.Put(25, 5);  // code-length single symbol outside its alphabet
    const Bytes coded = w.Finish();
    const auto o = test::RunDecode(RoutineFor<CodecDirection::Expand>(kMethodLh5),
                                   {.data = coded, .sourceSize = static_cast<int32_t>(coded.size()), .destSize = 10000});
    EXPECT_NE(o.error.find("ELZHBadDecodeTable"), std::string::npos) << o.error;
    EXPECT_TRUE(o.out == Bytes(8192, 'k'));
}

}  // namespace
}  // namespace kelp
