// The zarc command line: list, test and extract as a user runs them.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/ArchiveFixture.h"
#include "zarc/ZarcProgram.h"

namespace kelp {
namespace {

namespace fsys = std::filesystem;
using test::Bytes;
using test::FixtureEntry;

// dir is declared before path so that path's initializer can already use dir.Path(); the archive
// bytes land in "test.zarc" inside that temporary directory.
struct ArchiveOnDisk {
    test::TempDir dir;
    std::string path;
    explicit ArchiveOnDisk(const Bytes& bytes) : path((dir.Path() / "test.zarc").string()) {
        test::WriteFile(path, bytes);
    }
};

// Sixteen bytes: fourteen characters and CR LF.
const Bytes kReadme = test::Text("Read me first.\r\n");

// Two entries: README.TXT stored with a fixed DOS time, and 3000 'g' bytes under method 1, which
// list shows as RLE.
std::vector<FixtureEntry> Sample() {
    return {{.name = "README.TXT", .plain = kReadme, .dateTime = 0x26FA3F44},
            {.name = "docs\\guide.txt", .plain = Bytes(3000, 'g'), .method = 1}};
}

// Each subcommand's --help exits 0 and prints its own "usage: zarc <cmd>" line on stdout; every
// usage error below exits 2 and explains itself on stderr.
TEST(ZarcCli, HelpAndUsageErrors) {
    for (const char* cmd : {"list", "test", "extract", "create"}) {
        const auto r = test::Zarc({cmd, "--help"});
        EXPECT_EQ(r.status, 0) << cmd;
        EXPECT_NE(r.out.find(std::string("usage: zarc ") + cmd), std::string::npos) << cmd;
    }
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    // Argument counts, unknown options, a --key with no value or a non-numeric one, and no
    // arguments at all each have their own message.
    const std::vector<Case> cases = {
        {{}, "usage: zarc"},
        {{"frobnicate"}, "unknown command 'frobnicate'"},
        {{"list"}, "expected one ARCHIVE"},
        {{"list", "a", "b"}, "expected one ARCHIVE"},
        {{"list", "--bogus", "a"}, "unknown option --bogus"},
        {{"test", "a", "--key"}, "option --key needs a value"},
        {{"test", "a", "--key", "12x"}, "invalid key '12x'"},
        {{"extract"}, "expected ARCHIVE"},
    };
    // The message only needs to appear somewhere in stderr, so wording around it may change.
    for (const auto& c : cases) {
        const auto r = test::Zarc(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(ZarcCli, ListShowsEveryField) {
    ArchiveOnDisk a(test::BuildArchive(Sample()));
    const auto r = test::Zarc({"list", a.path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("README.TXT"), std::string::npos);
    // The fixture time 0x26FA3F44 is printed as a local-style date and time.
    EXPECT_NE(r.out.find("1999-07-26 07:58:08"), std::string::npos);
    EXPECT_NE(r.out.find("docs\\guide.txt"), std::string::npos);
    EXPECT_NE(r.out.find("RLE"), std::string::npos);

    const auto j = test::Zarc({"list", "--json", a.path});
    EXPECT_EQ(j.status, 0);
    // DateTime 653934404 is 0x26FA3F44 in decimal, and TotalSize 3016 equals the two plain sizes,
    // 16 + 3000; a backslash in a name shows doubled in JSON.
    for (const char* field : {"\"MethodId\": \"NON\"", "\"TotalSize\": 3016", "\"ArchiveType\": 1", "\"KeyFlag\": 0",
                              "\"entries\": [", "\"Name\": \"docs\\\\guide.txt\"", "\"UncompressedSize\": 3000",
                              "\"Method\": 1", "\"Lock\": 0", "\"HeaderOffset\": 21", "\"DateTime\": 653934404"})
        EXPECT_NE(j.out.find(field), std::string::npos) << field << "\n" << j.out;
}

TEST(ZarcCli, ArchiveErrorsCarryTheArchiveName) {
    Bytes bad = test::BuildArchive(Sample());
    // Overwrites the header byte that the error below reports as the archive type, so every
    // command must refuse the archive before reading entries.
    bad[12] = 2;
    ArchiveOnDisk a(bad);
    for (const char* cmd : {"list", "test", "extract"}) {
        const auto r = test::Zarc({cmd, a.path});
        EXPECT_EQ(r.status, 1) << cmd;
        // Archive-level errors exit 1 with the single line "zarc: <archive>: <reason>".
        EXPECT_EQ(r.err, "zarc: " + a.path + ": Archive type must be caMulti\n") << cmd;
    }
    // An unopenable archive gets the system's reason after "cannot open".
    const auto missing = test::Zarc({"list", "/nonexistent/x.zarc"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, "zarc: /nonexistent/x.zarc: cannot open: No such file or directory\n");
}

TEST(ZarcCli, TestReportsEachEntry) {
    const int32_t key = 4242;
    auto entries = Sample();
    // A checksum that does not match the data, so expansion of that entry fails.
    entries[1].checksum = 12345;
    // Lock 2 with a key: without --key the entry cannot be checked.
    entries.push_back({.name = "locked.bin", .plain = kReadme, .lock = 2, .key = key});
    ArchiveOnDisk a(test::BuildArchive(entries));
    const auto r = test::Zarc({"test", a.path});
    // One failing entry makes the status 1, yet every entry still gets its own line, in archive
    // order.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              "README.TXT: OK\n"
              "docs\\guide.txt: Bad checksum during expansion -- data may be invalid\n"
              "locked.bin: File locked -- valid key required\n");
    const auto keyed = test::Zarc({"test", "--key", "4242", a.path});
    EXPECT_NE(keyed.out.find("locked.bin: OK"), std::string::npos);
    // 0x1092 is 4242, so the hex form and the --key=value spelling give the same key.
    const auto hexKey = test::Zarc({"test", "--key=0x1092", a.path});
    EXPECT_NE(hexKey.out.find("locked.bin: OK"), std::string::npos);

    ArchiveOnDisk good(test::BuildArchive(Sample()));
    EXPECT_EQ(test::Zarc({"test", good.path}).status, 0);
}

TEST(ZarcCli, ExtractSelectsByNameIgnoringCase) {
    ArchiveOnDisk a(test::BuildArchive(Sample()));
    test::TempDir out;
    // The name is matched without regard to case, and the entry's backslash becomes a subdirectory
    // under -C.
    const auto r = test::Zarc({"extract", a.path, "-C", out.Path().string(), "DOCS\\GUIDE.TXT"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadFile(out.Path() / "docs" / "guide.txt"), Bytes(3000, 'g'));
    // Only the selected entry is written.
    EXPECT_FALSE(fsys::exists(out.Path() / "README.TXT"));

    const auto all = test::Zarc({"extract", a.path, "-C", out.Path().string()});
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(test::ReadFile(out.Path() / "README.TXT"), kReadme);

    // A requested name that matches nothing exits 1 and names it.
    const auto unknown = test::Zarc({"extract", a.path, "-C", out.Path().string(), "nothere"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("nothere: no such entry"), std::string::npos);
}

TEST(ZarcCli, ExtractRefusesPathsThatLeaveTheDirectory) {
    test::TempDir outside;
    // An absolute name pointing into a second temporary directory, outside the extraction target.
    std::string rooted = outside.Target() + "rooted.txt";
    // Backslash and forward-slash parent steps, a parent step after a subdirectory, and a rooted
    // path.
    const std::vector<std::string> unsafe = {"..\\escape.txt", "a\\..\\..\\escape.txt", "../slash.txt", rooted};
    for (const auto& name : unsafe) {
        ArchiveOnDisk a(test::BuildArchive({{.name = name, .plain = kReadme}, {.name = "fine.txt", .plain = kReadme}}));
        test::TempDir out;
        const auto work = out.Path() / "work";
        fsys::create_directory(work);
        const auto r = test::Zarc({"extract", a.path, "-C", work.string()});
        // Each refused entry fails the run, yet the safe entry beside it is still written.
        EXPECT_EQ(r.status, 1) << name;
        EXPECT_NE(r.err.find(": refused, "), std::string::npos) << r.err;
        EXPECT_FALSE(fsys::exists(out.Path() / "escape.txt")) << name;
        EXPECT_FALSE(fsys::exists(out.Path() / "slash.txt")) << name;
        EXPECT_FALSE(fsys::exists(outside.Path() / "rooted.txt")) << name;
        EXPECT_TRUE(fsys::exists(work / "fine.txt")) << "safe entries are still written";
    }
    // --allow-unsafe-paths lets the same rooted name be written where it points.
    ArchiveOnDisk a(test::BuildArchive({{.name = rooted, .plain = kReadme}}));
    test::TempDir out;
    const auto r = test::Zarc({"extract", a.path, "-C", out.Path().string(), "--allow-unsafe-paths"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(test::ReadFile(outside.Path() / "rooted.txt"), kReadme);
}

TEST(ZarcCli, ExtractFailureNamesTheEntry) {
    auto entries = Sample();
    entries[1].checksum = 1;
    ArchiveOnDisk a(test::BuildArchive(entries));
    test::TempDir out;
    const auto r = test::Zarc({"extract", a.path, "-C", out.Path().string()});
    EXPECT_EQ(r.status, 1);
    // The entry's name sits between the archive name and the reason.
    EXPECT_EQ(r.err, "zarc: " + a.path + ": docs\\guide.txt: Bad checksum during expansion -- data may be invalid\n");
}

}  // namespace
}  // namespace kelp
