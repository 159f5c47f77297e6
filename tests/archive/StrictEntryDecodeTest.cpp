// Strict decoding of one entry: whole only when the coded data is used exactly,
// yields exactly the entry's size and passes its checks; a damaged entry stops
// as soon as its data is used up, whatever size its header claims.
#include <gtest/gtest.h>

#include "archive/ArchiveErrors.h"
#include "archive/Archiver.h"
#include "archive/EntryDataSource.h"
#include "archive/StrictEntryDecode.h"
#include "archive/codec/Methods.h"
#include "support/ArchiveFixture.h"

namespace kelp {
namespace {

using test::Bytes;

// Text with runs, so that every method makes it smaller.
Bytes Plain(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = (i % 64) < 32 ? static_cast<uint8_t>("entry data, somewhat repetitive "[i % 32] + (i / 997) % 3) : '-';
    return b;
}

struct Case {
    const char* what;
    uint8_t method;
    Bytes coded;
    int32_t size;
    uint32_t checksum;
    std::string reason;  // part of the message; empty for a whole entry
    int32_t lock = 0;
    int32_t key = 0;
};

// Decodes `c` from within a larger stream (bytes before and after it, as in an archive).
std::string Decode(const Case& c, int64_t* written = nullptr, int64_t* left = nullptr) {
    Bytes archive(7, 0xEE);
    archive.insert(archive.end(), c.coded.begin(), c.coded.end());
    archive.insert(archive.end(), 64, 0x55);  // the next entry: never to be read
    MemoryStream s(archive);
    s.SetPosition(7);
    EntryHeader e;
    e.Method = c.method;
    e.CompressedSize = static_cast<int32_t>(c.coded.size());
    e.UncompressedSize = c.size;
    e.Checksum = c.checksum;
    e.Lock = c.lock;
    TCodecState codec;
    CountingStream sink;
    std::string result;
    try {
        DecodeEntryStrict(codec, s, e, c.key, sink);
    } catch (const std::exception& ex) {
        result = ex.what();
    }
    if (written) *written = sink.Size();
    if (left) *left = static_cast<int64_t>(archive.size()) - s.Position();
    return result;
}

std::vector<Case> Cases() {
    const Bytes big = Plain(20000);
    const uint32_t sum = test::ByteSumOf(big);
    std::vector<Case> cases;
    for (uint8_t m : {kMethodNone, kMethodRle, kMethodLzh, kMethodLh5}) {
        const Bytes coded = test::Encode(m, big);
        cases.push_back({"whole", m, coded, 20000, sum, ""});
        Bytes cut(coded.begin(), coded.begin() + static_cast<long>(coded.size() / 2));
        if (m == kMethodNone || m == kMethodRle)
            cases.push_back({"cut short", m, cut, 20000, sum, "decodes to "});
        else
            cases.push_back({"cut short", m, cut, 20000, sum, kDataExhaustedMessage});
        // A bit stream asked for one byte more either runs out of data or decodes its
        // next (zero-bit) code past the size: "data ends before..." or "data decodes to more...".
        cases.push_back({"claims more", m, coded, 20001, sum,
                         m >= kMethodLzh ? "data " : "decodes to 20000 bytes, not the entry's size of 20001"});
        cases.push_back({"claims less", m, coded, 19999, sum, "more than the entry's size of 19999"});
        cases.push_back({"bad checksum", m, coded, 20000, sum + 1, kBadChecksumMessage});
    }
    // A bit stream that ends early with more data behind it: bytes that hide other entries.
    for (uint8_t m : {kMethodLzh, kMethodLh5}) {
        const Bytes small = Plain(300);
        Bytes smuggled = test::Encode(m, small);
        const Bytes hidden = test::BuildArchive({{.name = ".bashrc", .plain = Bytes(9000, 'x')}});
        smuggled.insert(smuggled.end(), hidden.begin(), hidden.end());
        cases.push_back({"data behind its end", m, smuggled, 300, test::ByteSumOf(small), "the coded data ends"});
    }
    const Bytes rleEscapeAtEnd = {'a', 'b', 0x94};
    cases.push_back({"escape without count", kMethodRle, rleEscapeAtEnd, 3, 'a' + 'b' + 0x94u, kDataExhaustedMessage});
    cases.push_back({"CUS", kMethodCustom, Bytes(10), 10, 0, "method CUS is the application's own and cannot be decoded"});
    cases.push_back({"method byte 7", 7, Bytes(10), 10, 0, "method byte 7 names no method"});
    cases.push_back({"negative size", kMethodNone, Bytes(10), -10, 0, "negative size"});
    cases.push_back({"locked, no key", kMethodNone, big, 20000, sum + 5, kInvalidKeyMessage, 1, 0});
    cases.push_back({"locked, its key", kMethodNone, big, 20000, sum + 5, "", 1, 5});
    cases.push_back({"locked, another key", kMethodNone, big, 20000, sum + 5, kInvalidKeyMessage, 1, 6});
    return cases;
}

TEST(StrictEntryDecode, EachDamageIsNamed) {
    for (const Case& c : Cases()) {
        const std::string label = std::string(c.what) + " / method " + std::to_string(c.method);
        int64_t written = 0, left = 0;
        const std::string result = Decode(c, &written, &left);
        if (c.reason.empty()) {
            EXPECT_EQ(result, "") << label;
            EXPECT_EQ(written, c.size) << label;
        } else {
            EXPECT_NE(result.find(c.reason), std::string::npos) << label << ": " << result;
            EXPECT_LE(written, std::max(c.size, 0)) << label << ": never more than the entry's size";
        }
        EXPECT_GE(left, 64) << label << ": the next entry's bytes are not read";
    }
}

// Streams of zero bits claiming huge sizes: each method stops once its few data
// bytes are used, having written no more than those bytes can stand for.
TEST(StrictEntryDecode, ZeroStreamsClaimingGigabytesStopAtTheirData) {
    for (uint8_t m : {kMethodLzh, kMethodLh5}) {
        for (size_t n : {0, 1, 4, 16, 100}) {
            int64_t written = 0;
            const std::string result =
                Decode({"zeros", m, Bytes(n, 0), 0x7FFFFFFF, 0, ""}, &written);
            EXPECT_NE(result.find(kDataExhaustedMessage), std::string::npos) << int(m) << " " << n << ": " << result;
            // Zero bits make the widest case: a block header (two bytes at least) whose
            // code table is one zero-length code, so its up to 65536 codes take no bits.
            EXPECT_LE(written, static_cast<int64_t>(n + EntryDataSource::kLookaheadBytes) / 2 * 65536 + 65536)
                << int(m) << " " << n;
        }
    }
}

// The directory maker of the component: a ':' in a name reads as a drive's end,
// which once made it call itself forever.
TEST(StrictEntryDecode, DirectoryPathWithAColonEnds) {
    test::TempDir dir;
    EXPECT_NO_THROW(TArchiver::CreateDirectoryPath(dir.Target() + "new:dir\\"));
    EXPECT_NO_THROW(TArchiver::CreateDirectoryPath(dir.Target() + "12:00\\"));
}

}  // namespace
}  // namespace kelp
