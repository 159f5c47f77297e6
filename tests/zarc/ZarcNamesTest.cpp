// zarc's rules for entry names (what may be written, what Windows reserves), how
// names are shown, and the walk's view of an archive's structure.
#include <gtest/gtest.h>

#include <filesystem>

#include "archive/FileSystem.h"
#include "support/ArchiveFixture.h"
#include "tools/zarc/ArchiveScan.h"
#include "tools/zarc/EntryPath.h"
#include "tools/zarc/ShowName.h"

namespace zarc {
namespace {

using kelp::test::Bytes;

// WindowsPartReason judges one name part. "NULL.txt" and "COM10" pass, while "aux .c" is refused
// as AUX, so a blank before the extension does not rescue a reserved stem. "12:00.log" fails here
// only because of the ':'.
TEST(ZarcNames, WindowsReservedPartsAreRefusedWithAReason) {
    struct Case {
        const char* part;
        const char* reason;  // part of the reason; empty when Windows keeps the name
    };
    const Case cases[] = {
        {"readme.txt", ""},       {"12-00.log", ""},          {"NULL.txt", ""},        {"COM10", ""},
        {"con", "reserves the name CON"}, {"NUL.txt", "reserves the name NUL"}, {"aux .c", "reserves the name AUX"},
        {"Com1", "reserves the name COM1"}, {"lpt9.log", "reserves the name LPT9"}, {"CONOUT$", "CONOUT$"},
        {"trailing.", "dots and blanks"}, {"blank ", "dots and blanks"}, {"12:00.log", "no ':'"},
        {"what?", "no '?'"},      {"a*b", "no '*'"},          {"q\"uote", "no '\"'"},  {"tab\tname", "\\x09"},
    };
    for (const auto& c : cases) {
        const std::string why = WindowsPartReason(c.part);
        // An empty expected reason demands no reason at all. Otherwise only a substring is
        // matched, so the reason can carry more words without breaking the test.
        if (*c.reason == '\0')
            EXPECT_EQ(why, "") << c.part;
        else
            EXPECT_NE(why.find(c.reason), std::string::npos) << c.part << ": " << why;
    }
}

// UnsafeReason and UnwritableReason are checked independently on each name. Backslashes count as
// separators, so "\\etc\\passwd" is rooted. "C:\\drive.txt" and "12:00.log" pass both checks.
TEST(ZarcNames, WhatMayBeWrittenHere) {
    struct Case {
        std::string name;
        const char* unsafe;      // part of UnsafeReason, empty for none
        const char* unwritable;  // part of UnwritableReason, empty for none
    };
    const std::vector<Case> cases = {
        {"docs\\guide.txt", "", ""},
        {"12:00.log", "", ""},  // an ordinary Linux name
        {"C:\\drive.txt", "", ""},
        {"\\etc\\passwd", "rooted path", ""},
        {"/etc/passwd", "rooted path", ""},
        {"a\\..\\..\\x", "climbs out", ""},
        {"..", "climbs out", ""},
        {"", "", "empty entry name"},
        {std::string("a\0b", 3), "", "NUL byte"},
        {"a\\\\b", "", "empty or '.' part"},
        {"a\\.\\b", "", "empty or '.' part"},
        {"dir\\", "", "empty or '.' part"},
    };
    for (const auto& c : cases) {
        const std::string unsafe = UnsafeReason(c.name), unwritable = UnwritableReason(c.name);
        EXPECT_EQ(unsafe.empty(), *c.unsafe == '\0') << ShowName(c.name) << ": " << unsafe;
        // find of an empty string returns 0, never npos, so for cases expecting no reason this
        // check always holds. Emptiness is enforced by the line before.
        EXPECT_NE(unsafe.find(c.unsafe), std::string::npos) << ShowName(c.name);
        EXPECT_EQ(unwritable.empty(), *c.unwritable == '\0') << ShowName(c.name) << ": " << unwritable;
        EXPECT_NE(unwritable.find(c.unwritable), std::string::npos) << ShowName(c.name);
    }
    // A leading backslash becomes the root "/" and is dropped from the parts.
    EXPECT_EQ(SplitEntryName("\\tmp\\x").root, "/");
    EXPECT_EQ(SplitEntryName("\\tmp\\x").parts, (std::vector<std::string>{"tmp", "x"}));
}

TEST(ZarcNames, ShownWithControlBytesEscaped) {
    // The explicit length 17 keeps the NUL. Bytes below 0x20, 0x7f and 0xe9 become lowercase \xNN,
    // while printable ASCII, including the literal backslash-x at the end, is left as it is.
    EXPECT_EQ(ShowName(std::string("a\0b\r\n\x1b[31m\x7f\xe9 ok\\x", 17)), "a\\x00b\\x0d\\x0a\\x1b[31m\\x7f\\xe9 ok\\x");
    EXPECT_EQ(JsonString(std::string("q\"\\\0\xe9", 5)), "\"q\\\"\\\\\\u0000\\u00e9\"");
}

// The walk: entries end at their data start plus CompressedSize, and what it can
// see of the structure is recorded.
TEST(ZarcNames, ScanRecordsStructuralDamage) {
    using kelp::test::FixtureEntry;
    // Two entries whose data are 2 and 3 bytes, which the byte offsets below depend on.
    const std::vector<FixtureEntry> two = {{.name = "a", .plain = kelp::test::Text("aa")},
                                           {.name = "b", .plain = kelp::test::Text("bbb")}};
    struct Case {
        const char* what;
        Bytes archive;
        size_t entries;
        std::string damage;   // of the last entry
        std::string problem;  // of the archive
    };
    Bytes cutInName = kelp::test::BuildArchive(two);
    // Cutting 4 bytes leaves 25 bytes of b, the count the "name cut" problem text expects.
    cutInName.resize(cutInName.size() - 3 - 1);  // b's data and one byte of its name
    Bytes dataCut = kelp::test::BuildArchive(two);
    // Dropping one byte of b's data keeps both entries but marks b as ending 1 byte short.
    dataCut.pop_back();
    Bytes negativeName = kelp::test::BuildArchive(two);
    negativeName[21 + 25 + 1 + 2 + 1] = 0x80;  // b's name length's high byte
    // A negative data size on a hides b, so only 1 entry is found and the archive gets a problem.
    // A negative uncompressed size only damages the entry.
    const std::vector<Case> cases = {
        {"whole", kelp::test::BuildArchive(two), 2, "", ""},
        {"empty", kelp::test::BuildArchive({}), 0, "", ""},
        {"data cut", dataCut, 2,
         "the archive ends 1 byte before the entry's data does", ""},
        {"name cut", cutInName, 1, "", "the last 25 bytes do not form a whole entry"},
        {"negative name length", negativeName, 1, "", "negative name length"},
        {"negative data size",
         kelp::test::BuildArchive({{.name = "a", .plain = kelp::test::Text("aa"), .compressedSize = -2}, two[1]}), 1,
         "negative data size (-2)", "nothing after it can be found"},
        {"negative size",
         kelp::test::BuildArchive({{.name = "a", .plain = kelp::test::Text("aa"), .uncompressedSize = -1}}), 1,
         "negative size (-1)", ""},
    };
    for (const auto& c : cases) {
        kelp::MemoryStream s(c.archive);
        const ScannedArchive a = ScanArchive(s);
        // ASSERT stops this test before back() could run on too few entries.
        ASSERT_EQ(a.entries.size(), c.entries) << c.what;
        // The empty archive has no entries, so there is no last entry to check.
        if (c.entries) {
            EXPECT_EQ(a.entries.back().damage, c.damage) << c.what;
        }
        // When a problem is expected, exactly one problem must be recorded.
        if (c.problem.empty())
            EXPECT_TRUE(a.problems.empty()) << c.what << ": " << (a.problems.empty() ? "" : a.problems[0]);
        else
            EXPECT_TRUE(a.problems.size() == 1 && a.problems[0].find(c.problem) != std::string::npos)
                << c.what << ": " << (a.problems.empty() ? "none" : a.problems[0]);
    }
    // Twenty zero bytes throw rather than being reported as problems, unlike the empty archive
    // built above, which scans cleanly.
    kelp::MemoryStream tooShort(Bytes(20, 0));
    EXPECT_THROW(ScanArchive(tooShort), kelp::Exception);
}

// The file layer's exclusive create, which extract and create write through.
TEST(ZarcNames, ExclusiveCreateNeverFollowsALink) {
    kelp::test::TempDir dir;
    const auto victim = dir.Path() / "victim", link = dir.Path() / "link";
    kelp::test::WriteFile(victim, kelp::test::Text("keep"));
    std::filesystem::create_symlink(victim, link);
    std::filesystem::create_symlink(dir.Path() / "nowhere", dir.Path() / "dangling");
    // Each of the three is refused: a link to an existing file, the existing file itself, and a
    // dangling link.
    for (const auto& name : {link, victim, dir.Path() / "dangling"})
        EXPECT_THROW(kelp::fs::CreateExclusiveFile(name.string()), kelp::EFCreateError) << name;
    // The dangling link's target must not appear, which shows the create did not go through the
    // link.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "nowhere"));
    EXPECT_EQ(kelp::test::ReadFile(victim), kelp::test::Text("keep"));
    // GetPathType reports the link itself, not the file it points to.
    EXPECT_EQ(kelp::fs::GetPathType(link.string()), kelp::fs::PathType::Link);
    EXPECT_EQ(kelp::fs::GetPathType(dir.Path().string()), kelp::fs::PathType::Directory);
}

}  // namespace
}  // namespace zarc
