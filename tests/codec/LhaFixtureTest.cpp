// Members made by other LHA implementations (tests/fixtures/lzh/README.md): their
// -lh1- and -lh5- streams decode through the codec run to the original files.
#include <gtest/gtest.h>

#include <string>

#include "archive/codec/MethodRoutines.h"
#include "support/ArchiveFixture.h"
#include "support/DecodeRun.h"
#include "support/LhaMember.h"

namespace kelp {
namespace {

using test::Bytes;

// Describes one fixture case: the archive file to read, the method string its header must carry,
// the method id whose expand routine decodes it, and the file holding the bytes it must restore.
struct Member {
    const char* file;
    const char* lhaMethod;
    uint8_t method;
    const char* original;
};
// Lets gtest name a failing case by its archive file rather than dumping the struct's bytes.
void PrintTo(const Member& m, std::ostream* os) { *os << m.file; }

class LhaFixture : public ::testing::TestWithParam<Member> {};

TEST_P(LhaFixture, RestoresTheOriginalByteForByte) {
    // KELP_FIXTURES_DIR is joined to "/lzh/" by literal concatenation, so it must expand to a
    // string literal.
    const std::string dir = KELP_FIXTURES_DIR "/lzh/";
    const auto member = test::ReadLhaMember(test::ReadFile(dir + GetParam().file));
    ASSERT_TRUE(member.has_value());
    ASSERT_EQ(member->method, GetParam().lhaMethod);
    const Bytes expected = test::ReadFile(dir + GetParam().original);
    // A size mismatch stops the case here, before decoding, so a wrong or stale fixture fails on
    // its header rather than as a content difference.
    ASSERT_EQ(member->originalSize, expected.size());

    // Framed by other bytes, as an entry in an archive: the run ends exactly at the data's end.
    const auto o = test::RunDecode(RoutineFor<CodecDirection::Expand>(GetParam().method),
                                   {.data = member->data,
                                    .sourceSize = static_cast<int32_t>(member->data.size()),
                                    .destSize = static_cast<int32_t>(expected.size())});
    EXPECT_TRUE(o.out == expected);
    // The reported checksum is the plain byte sum of the output, compared with the sum of the
    // original file.
    EXPECT_EQ(o.checksum, test::ByteSumOf(expected));
    // The source position must equal the payload length: the decoder must consume the whole stream
    // and read no further, even with other bytes around it.
    EXPECT_EQ(o.sourcePosition, static_cast<int64_t>(member->data.size()));
}

// The lh1 and lh5 members restore the same three originals, so one codec's failure cannot hide
// behind a different source file; the jlha members give a second peer's lh5 streams.
INSTANTIATE_TEST_SUITE_P(Peers, LhaFixture,
                         ::testing::Values(Member{"text.lh1.lzh", "-lh1-", kMethodLzh, "text.txt"},
                                           Member{"mixed.lh1.lzh", "-lh1-", kMethodLzh, "mixed.bin"},
                                           Member{"runs.lh1.lzh", "-lh1-", kMethodLzh, "runs.bin"},
                                           Member{"text.lh5.lzh", "-lh5-", kMethodLh5, "text.txt"},
                                           Member{"mixed.lh5.lzh", "-lh5-", kMethodLh5, "mixed.bin"},
                                           Member{"runs.lh5.lzh", "-lh5-", kMethodLh5, "runs.bin"},
                                           Member{"text.jlha.lh5.lzh", "-lh5-", kMethodLh5, "text.txt"},
                                           Member{"mixed.jlha.lh5.lzh", "-lh5-", kMethodLh5, "mixed.bin"},
                                           Member{"runs.jlha.lh5.lzh", "-lh5-", kMethodLh5, "runs.bin"}));

}  // namespace
}  // namespace kelp
