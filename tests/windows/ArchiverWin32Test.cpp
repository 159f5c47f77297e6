// TArchiver expanding archives onto a real Windows file system.
#include <windows.h>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "archive/Archiver.h"
#include "archive/FileSystem.h"
#include "archive/codec/Methods.h"

namespace kelp {
namespace {

using test::Bytes;
using test::TempDir;
using test::FixtureEntry;

// Stored on the runs.bin entry so the read-only bit reaches the expanded file; the archive bit
// comes along too, but kAttrMask drops it before any comparison.
constexpr uint16_t kReadOnlyArchive = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE;
// Wine reports the archive bit on every file; the read-only bit is what shows.
constexpr uint32_t kAttrMask = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN;

// Seven 'A's, a 'B', a literal escape byte, 'C' and a pair of 'D's, written by hand
// in the run-length format so the decoder is checked against known bytes.
FixtureEntry RleEntry(const std::string& name, uint32_t dosTime, uint16_t attributes) {
    // The plain text is 12 bytes and the hand-coded form 9; both must describe the same content,
    // or the content check in the expansion test fails.
    FixtureEntry e;
    e.name = name;
    e.plain = test::Text(std::string(7, 'A') + "B\x94" "CDD");
    e.method = kMethodRle;
    e.coded = Bytes{'A', 0x94, 7, 'B', 0x94, 0x00, 'C', 'D', 'D'};
    e.dateTime = dosTime;
    e.attributes = attributes;
    return e;
}

// Must match the text built in RleEntry byte for byte, since the expanded runs.bin is compared
// against this string.
std::string RlePlain() { return std::string(7, 'A') + "B\x94" "CDD"; }

// Changes the current directory for one test and puts it back.
class CurrentDirectory {
public:
    // Saves the directory before switching so the destructor can restore it; all tests share one
    // process, so a directory left changed would alter how later relative or rooted paths resolve.
    explicit CurrentDirectory(const std::string& dir) {
        char buffer[MAX_PATH];
        ::GetCurrentDirectoryA(MAX_PATH, buffer);
        saved_ = buffer;
        ::SetCurrentDirectoryA(dir.c_str());
    }
    ~CurrentDirectory() { ::SetCurrentDirectoryA(saved_.c_str()); }

private:
    std::string saved_;
};

// Wraps the built archive bytes in a memory stream; list may be null, which the tests pass when
// they need no name list.
void Expand(TArchiver& archiver, const Bytes& archive, TStringList* list) {
    MemoryStream stream(archive);
    archiver.ExpandArchiveEntries(stream, list);
}

TEST(ArchiverOnWindows, ExpandsFilesWithDirectoriesTimesAndAttributes) {
    TempDir dir;
    // The empty entry comes first: once the sizes reach TotalSize the walk stops.
    const std::vector<FixtureEntry> entries = {
        test::StoredEntry("empty.txt", "", 0x20B48C2F, FILE_ATTRIBUTE_ARCHIVE),
        test::StoredEntry("README.TXT", "Read me first.\r\n", 0x5A8C6000, FILE_ATTRIBUTE_ARCHIVE),
        RleEntry("sub\\deeper\\runs.bin", 0x3CF25B1D, kReadOnlyArchive),
    };
    TArchiver archiver;
    // The target is given without its trailing backslash; the assertion below shows SetTargetPath
    // appends one, so entry names can be joined onto it directly.
    archiver.SetTargetPath(dir.Target().substr(0, dir.Target().size() - 1));
    ASSERT_EQ(archiver.TargetPath(), dir.Target());
    archiver.MakeDirectories = true;
    // These names differ in case from the archive entries, yet afterwards list[i] equals the
    // target plus the entry's own name, so matching ignores case and the list is rewritten as full
    // paths in the archive's spelling.
    TStringList list;
    list.Add("EMPTY.TXT");
    list.Add("readme.txt");
    list.Add("SUB\\DEEPER\\RUNS.BIN");
    Expand(archiver, test::BuildArchive(entries), &list);

    const std::string expectedText[] = {"", "Read me first.\r\n", RlePlain()};
    ASSERT_EQ(list.Count(), entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string path = dir.Target() + entries[i].name;
        EXPECT_EQ(list[i], path);
        EXPECT_EQ(test::ReadWholeFile(path), test::Text(expectedText[i])) << path;
        EXPECT_EQ(fs::GetFileDosTime(path), entries[i].dateTime) << path;
        EXPECT_EQ(fs::GetAttributes(path) & kAttrMask, entries[i].attributes & kAttrMask) << path;
    }
    // The directory chain exists only because MakeDirectories was set before expanding.
    EXPECT_TRUE(test::DirectoryExists(dir.Target() + "sub\\deeper"));
}

TEST(ArchiverOnWindows, RootedNameIgnoresTargetPath) {
    TempDir dir, target;
    // A rooted name lives on the current drive: make that the scratch directory's drive.
    CurrentDirectory cwd(dir.Target());
    const std::string rooted = dir.Target().substr(2) + "rooted.txt";  // without "X:"
    ASSERT_EQ(rooted[0], '\\');
    TArchiver archiver;
    archiver.SetTargetPath(target.Target());
    TStringList list;
    list.Add(rooted);
    Expand(archiver, test::BuildArchive({test::StoredEntry(rooted, "rooted")}), &list);
    ASSERT_EQ(list.Count(), 1u);
    EXPECT_EQ(list[0], rooted);
    EXPECT_EQ(test::ReadWholeFile(dir.Target() + "rooted.txt"), test::Text("rooted"));
    // The rooted name must not be joined onto the archiver's target path.
    EXPECT_FALSE(test::FileExists(target.Target() + rooted));
}

TEST(ArchiverOnWindows, MissingDirectoriesWithoutMakeDirectories) {
    const std::vector<FixtureEntry> entries = {
        test::StoredEntry("first.txt", "one"),
        test::StoredEntry("a\\b\\second.txt", "two"),
        test::StoredEntry("third.txt", "three"),
    };
    {
        TempDir dir;
        TArchiver archiver;
        archiver.SetTargetPath(dir.Target());
        TStringList list;
        for (const FixtureEntry& e : entries) list.Add(e.name);
        Expand(archiver, test::BuildArchive(entries), &list);
        // Without MakeDirectories the entry in a\b is dropped from the list and the walk goes on,
        // so third.txt is still written.
        ASSERT_EQ(list.Count(), 2u) << "the entry without its directory is skipped";
        EXPECT_EQ(list[0], dir.Target() + "first.txt");
        EXPECT_EQ(list[1], dir.Target() + "third.txt");
        EXPECT_FALSE(test::DirectoryExists(dir.Target() + "a"));
    }
    {
        TempDir dir;
        TArchiver archiver;
        archiver.SetTargetPath(dir.Target());
        // With this flag the same failure throws instead, and expansion stops at it: first.txt
        // exists, but third.txt is never written.
        archiver.ExceptionOnFileError = true;
        try {
            Expand(archiver, test::BuildArchive(entries), nullptr);
            FAIL() << "no error for a file that cannot be created";
        } catch (const EFCreateError& e) {
            EXPECT_EQ(e.Message(), "Cannot create file " + dir.Target() + "a\\b\\second.txt");
        }
        EXPECT_TRUE(test::FileExists(dir.Target() + "first.txt"));
        EXPECT_FALSE(test::FileExists(dir.Target() + "third.txt"));
    }
}

TEST(ArchiverOnWindows, TargetIsLockedWhileWrittenAndReplacesOldFile) {
    TempDir dir;
    const std::string path = dir.Target() + "locked.txt";
    test::WriteWholeFile(path, test::Text("an older and much longer file"));
    TArchiver archiver;
    archiver.SetTargetPath(dir.Target());
    std::vector<DWORD> openErrors;
    // Runs while the entry is being written, so the probe opens the file mid-write; even with
    // every share flag the open fails, which shows the archiver's handle allows no sharing.
    archiver.OnShowProgress = [&](int32_t&) {
        HANDLE h = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
        openErrors.push_back(h == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS);
        if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    };
    Expand(archiver, test::BuildArchive({test::StoredEntry("locked.txt", "new")}), nullptr);
    ASSERT_FALSE(openErrors.empty());
    for (DWORD error : openErrors) EXPECT_EQ(error, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    // The old content was longer than "new", so an exact match also proves the file was truncated
    // and not overwritten in place.
    EXPECT_EQ(test::ReadWholeFile(path), test::Text("new"));
}

TEST(ArchiverOnWindows, SpaceCheckOnRealDrives) {
    struct Case {
        const char* label;
        std::string redirect;  // where OnCheckFile sends the entry; empty keeps it
        bool expectError;
    };
    TempDir dir;
    const Case cases[] = {
        {"scratch drive", "", false},
        {"unmapped drive", "Q:\\kelp\\space.txt", true},
    };
    for (const Case& c : cases) {
        TArchiver archiver;
        archiver.SetTargetPath(dir.Target());
        archiver.CheckSpaceBeforeExpand = true;
        // Captures the loop's case by reference, so each archiver sees its own redirect; rewriting
        // path makes the space check look at the redirected drive.
        archiver.OnCheckFile = [&](std::string& path, TCProcessMode) {
            if (!c.redirect.empty()) path = c.redirect;
        };
        const Bytes archive = test::BuildArchive({test::StoredEntry("space.txt", "fits")});
        if (c.expectError) {
            try {
                Expand(archiver, archive, nullptr);
                ADD_FAILURE() << c.label;
            } catch (const EInsufficientDiskSpace& e) {
                // The message names the redirected path, so the space check runs after OnCheckFile
                // has changed it.
                EXPECT_EQ(e.Message(), "Not enough disk space to expand " + c.redirect);
            }
        } else {
            EXPECT_NO_THROW(Expand(archiver, archive, nullptr)) << c.label;
            EXPECT_TRUE(test::FileExists(dir.Target() + "space.txt")) << c.label;
        }
    }
}

TEST(ArchiverOnWindows, DirectoryThatCannotBeCreatedRaises) {
    TempDir dir;
    test::WriteWholeFile(dir.Target() + "blocker", test::Text("a file where a directory should go"));
    // The file named blocker stands where a directory is needed, so creating blocker\sub fails;
    // CreateDirectoryPath is given a trailing backslash, while IsDirectory is asked without one.
    EXPECT_THROW(TArchiver::CreateDirectoryPath(dir.Target() + "blocker\\sub\\"), EInOutError);
    EXPECT_NO_THROW(TArchiver::CreateDirectoryPath(dir.Target() + "x\\y\\z\\"));
    EXPECT_TRUE(TArchiver::IsDirectory(dir.Target() + "x\\y\\z"));
    // A plain file is not reported as a directory.
    EXPECT_FALSE(TArchiver::IsDirectory(dir.Target() + "blocker"));
}

}  // namespace
}  // namespace kelp
