// Expanding archives to files: selection, the file-check event, cut-off, keys,
// directories, checksums and the errors of the component.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "archive/Archiver.h"
#include "archive/codec/Methods.h"
#include "support/ArchiveFixture.h"

namespace kelp {
namespace {

namespace fsys = std::filesystem;
using test::Bytes;
using test::FixtureEntry;

// Byte sizes 5, 6, 7 and 1, which the TotalSize cases below add up as 5, 11, 18 and 19.
const Bytes kA = test::Text("alpha"), kB = test::Text("bravo!"), kC = test::Text("charlie"), kD = test::Text("d");

// Archive order is a, b, sub\c, d. Only b.txt carries method 1, the one the key tests call RLE, so
// expanding everything exercises a coded entry beside stored ones. The backslash name lands on
// disk as sub/c.txt.
std::vector<FixtureEntry> FourFiles() {
    return {{.name = "a.txt", .plain = kA},
            {.name = "b.txt", .plain = kB, .method = 1},
            {.name = "sub\\c.txt", .plain = kC},
            {.name = "d.txt", .plain = kD}};
}

// Each instance owns a fresh temporary directory, so cases never see each other's files.
// MakeDirectories is on so that names with folders such as sub\c.txt can be created.
struct Expansion {
    test::TempDir dir;
    TArchiver archiver;
    Expansion() {
        archiver.SetTargetPath(dir.Target());
        archiver.MakeDirectories = true;
    }
    // Expands; returns the files now in the directory, relative, sorted.
    std::vector<std::string> Run(const Bytes& archive, TStringList* list) {
        // The stream is read from its start. With a list, ExpandArchiveEntries both takes its
        // selection from it and writes back into it. With nullptr, every entry is expanded.
        MemoryStream s(archive);
        archiver.ExpandArchiveEntries(s, list);
        return Files();
    }
    std::vector<std::string> Files() const {
        std::vector<std::string> out;
        // Only regular files are collected, so directories made along the way do not show up.
        // Paths come out with '/' as the separator, which is why the expected names use it.
        for (auto& e : fsys::recursive_directory_iterator(dir.Path()))
            if (e.is_regular_file()) out.push_back(fsys::relative(e.path(), dir.Path()).string());
        // Sorting makes the result independent of archive order and of the iterator's order.
        std::sort(out.begin(), out.end());
        return out;
    }
    Bytes Read(const std::string& rel) const { return test::ReadFile(dir.Path() / rel); }
};

TStringList Lines(std::initializer_list<const char*> lines) {
    TStringList l;
    for (auto* s : lines) l.Add(s);
    return l;
}

// Each case gets a new Expansion, so files from one case cannot pass for another's.
TEST(Expand, SelectionByListIgnoresCaseAndDuplicates) {
    struct Case {
        const char* what;
        std::optional<std::vector<const char*>> list;
        std::vector<std::string> files;
    };
    const std::vector<Case> cases = {
        {"no list: everything", std::nullopt, {"a.txt", "b.txt", "d.txt", "sub/c.txt"}},
        {"empty list: nothing", std::vector<const char*>{}, {}},
        {"case-insensitive, twice, unknown", std::vector<const char*>{"B.TXT", "b.txt", "SUB\\C.txt", "nope"},
         {"b.txt", "sub/c.txt"}},
    };
    for (const auto& c : cases) {
        Expansion x;
        TStringList list;
        if (c.list)
            for (auto* s : *c.list) list.Add(s);
        // The same list object serves as the selection going in and the record of written paths
        // coming out. nullptr is passed only for the no-list case.
        EXPECT_EQ(x.Run(test::BuildArchive(FourFiles()), c.list ? &list : nullptr), c.files) << c.what;
        if (c.list) {
            // The list now holds the full paths written, in archive order.
            ASSERT_EQ(list.Count(), c.files.size()) << c.what;
            for (size_t i = 0; i < list.Count(); ++i) {
                // The expected full path is the target plus the relative name, with '/' turned
                // back into '\\' because the list holds archive-style paths.
                std::string expected = x.dir.Target() + c.files[i];
                std::replace(expected.begin(), expected.end(), '/', '\\');
                EXPECT_EQ(list[i], expected);
                // Entries added by the expansion carry no attached object.
                EXPECT_EQ(list.begin()[i].Object, nullptr);
            }
        }
    }
    // A separate full run checks contents: b.txt must round-trip through its RLE coding and
    // sub/c.txt through the nested directory.
    Expansion x;
    x.Run(test::BuildArchive(FourFiles()), nullptr);
    EXPECT_EQ(x.Read("b.txt"), kB);
    EXPECT_EQ(x.Read("sub/c.txt"), kC);
}

// Running totals are 5, 11, 18 and 19. TotalSize 6 writes a (5 < 6), then b brings the total to 11
// and the walk stops. TotalSize 12 goes on to c (18). TotalSize 0 writes nothing at all.
TEST(Expand, TotalSizeCutsTheWalkButNotTheListing) {
    struct Case {
        int32_t total;
        std::vector<std::string> files;
    };
    // Sizes 5, 6, 7, 1: the walk stops once the running total reaches TotalSize.
    const std::vector<Case> cases = {{0, {}}, {5, {"a.txt"}}, {6, {"a.txt", "b.txt"}}, {11, {"a.txt", "b.txt"}},
                                     {12, {"a.txt", "b.txt", "sub/c.txt"}}, {100, {"a.txt", "b.txt", "d.txt", "sub/c.txt"}}};
    for (const auto& c : cases) {
        // The total is built into the archive itself, next to the "NON" id, rather than set on the
        // archiver.
        const Bytes archive = test::BuildArchive(FourFiles(), "NON", c.total);
        Expansion x;
        EXPECT_EQ(x.Run(archive, nullptr), c.files) << c.total;
        MemoryStream s(archive);
        TStringList listed;
        // Listing reads all four headers whatever the total says.
        x.archiver.ListArchiveEntries(s, listed);
        EXPECT_EQ(listed.Count(), 4u);
    }
    // Empty files never reach the total, so those at the end are still written.
    {
        Expansion x;
        const Bytes archive = test::BuildArchive(
            {{.name = "full", .plain = kA}, {.name = "empty1", .plain = {}}, {.name = "empty2", .plain = {}}});
        EXPECT_EQ(x.Run(archive, nullptr), (std::vector<std::string>{"empty1", "empty2", "full"}));
        // An archive holding only one zero-length entry still produces that file.
        Expansion onlyEmpty;
        EXPECT_EQ(onlyEmpty.Run(test::BuildArchive({{.name = "e", .plain = {}}}), nullptr),
                  (std::vector<std::string>{"e"}));
    }
    // Passed-over entries count toward the total too.
    Expansion x;
    // Only d.txt is selected, but a, b and c add 5 + 6 + 7 = 18 while being passed over. That
    // reaches the total of 18 before d, so nothing is written.
    TStringList only = Lines({"d.txt"});
    EXPECT_TRUE(x.Run(test::BuildArchive(FourFiles(), "NON", 18), &only).empty());
}

TEST(Expand, CheckFileEventRedirectsSkipsAndStops) {
    test::TempDir elsewhere;
    struct Case {
        const char* what;
        std::function<void(std::string&, int)> check;
        std::vector<std::string> files;
        size_t listed;
    };
    // n counts event calls in archive order: 0 is a.txt, 1 is b.txt, 2 is sub\c.txt. The last
    // field is how many paths the list holds afterwards. A redirected entry still counts as
    // written, so that case keeps 4.
    const std::vector<Case> cases = {
        {"'*' on the third entry stops the walk", [](std::string& p, int n) { if (n == 2) p = "*"; },
         {"a.txt", "b.txt"}, 2},
        {"an empty path skips the entry", [](std::string& p, int n) { if (n == 1) p.clear(); },
         {"a.txt", "d.txt", "sub/c.txt"}, 3},
        {"a new path is used", [&](std::string& p, int n) { if (n == 0) p = elsewhere.Target() + "new\\moved.txt"; },
         {"b.txt", "d.txt", "sub/c.txt"}, 4},
    };
    for (const auto& c : cases) {
        Expansion x;
        int n = 0;
        // The event receives the resolved path by reference. Whatever it leaves in the path
        // decides the outcome: a new file, a skip or a stop.
        x.archiver.OnCheckFile = [&](std::string& path, TCProcessMode mode) {
            EXPECT_EQ(mode, cmExpand);
            c.check(path, n++);
        };
        // All four names are selected so that only the event decides what is written.
        TStringList list = Lines({"a.txt", "b.txt", "sub\\c.txt", "d.txt"});
        EXPECT_EQ(x.Run(test::BuildArchive(FourFiles()), &list), c.files) << c.what;
        EXPECT_EQ(list.Count(), c.listed) << c.what;
    }
    // The redirect target's "new" folder did not exist beforehand, so MakeDirectories also applies
    // to paths supplied by the event.
    EXPECT_EQ(test::ReadFile(elsewhere.Path() / "new" / "moved.txt"), kA) << "directories made for the new path";
}

TEST(Expand, RootedNamesIgnoreTheTarget) {
    test::TempDir rootedDir;
    const std::string rooted = rootedDir.Target() + "rooted.txt";
    // The premise of this test is a name starting with a backslash. Without it, the target
    // directory would be prepended.
    ASSERT_EQ(rooted[0], '\\');
    Expansion x;
    x.Run(test::BuildArchive({{.name = rooted, .plain = kA}, {.name = "plain.txt", .plain = kB}}), nullptr);
    EXPECT_EQ(test::ReadFile(rootedDir.Path() / "rooted.txt"), kA);
    // The rooted entry lands outside the target, leaving only plain.txt there.
    EXPECT_EQ(x.Files(), (std::vector<std::string>{"plain.txt"}));
}

TEST(Expand, MissingDirectories) {
    const Bytes archive = test::BuildArchive({{.name = "one\\two\\deep.txt", .plain = kA}, {.name = "top.txt", .plain = kB}});
    {
        Expansion x;
        EXPECT_EQ(x.Run(archive, nullptr), (std::vector<std::string>{"one/two/deep.txt", "top.txt"}));
    }
    {
        Expansion x;
        x.archiver.MakeDirectories = false;
        // Without MakeDirectories, the nested entry is dropped with no error and later entries are
        // still written.
        EXPECT_EQ(x.Run(archive, nullptr), (std::vector<std::string>{"top.txt"})) << "skipped silently";
    }
    {
        Expansion x;
        x.archiver.MakeDirectories = false;
        x.archiver.ExceptionOnFileError = true;
        try {
            x.Run(archive, nullptr);
            FAIL() << "expected EFCreateError";
        } catch (const EFCreateError& e) {
            // The message carries the full path the archiver tried to create, with its
            // backslashes.
            EXPECT_EQ(e.Message(), "Cannot create file " + x.dir.Target() + "one\\two\\deep.txt");
        }
    }
}

TEST(Expand, TargetPathSetterAddsOneBackslash) {
    TArchiver a;
    // A trailing backslash is added only when missing. An empty path stays empty.
    for (auto [in, out] : {std::pair<std::string, std::string>{"C:\\dir", "C:\\dir\\"}, {"C:\\dir\\", "C:\\dir\\"}, {"", ""}}) {
        a.SetTargetPath(in);
        EXPECT_EQ(a.TargetPath(), out);
    }
}

TEST(Expand, KeysAndLocks) {
    const int32_t key = 0x1234ABCD;
    struct Case {
        const char* what;
        FixtureEntry entry;
        int32_t key;
        std::string error;  // empty: expands
        bool fileLeft;
    };
    // Lock 2 means locked and scrambled; lock 1 and 3 mean locked but not scrambled; a negative
    // lock is open and ignores the key. A wrong key fails before any file exists. A checksum
    // failure is found only after the data is written, so that file remains. Checksum 0 passes for
    // a stored entry but not for an RLE one.
    const std::vector<Case> cases = {
        {"locked, no key", {.name = "f", .plain = kC, .lock = 2, .key = key}, 0, "File locked -- valid key required", false},
        {"locked, wrong key", {.name = "f", .plain = kC, .lock = 2, .key = key}, key + 1, "File locked -- valid key required", false},
        {"locked and scrambled, right key", {.name = "f", .plain = kC, .lock = 2, .key = key}, key, "", true},
        {"locked RLE, right key", {.name = "f", .plain = Bytes(300, 'r'), .method = 1, .lock = 2, .key = key}, key, "", true},
        {"lock 1: locked, not scrambled", {.name = "f", .plain = kC, .lock = 1, .key = key}, key, "", true},
        {"lock 3: locked, not scrambled", {.name = "f", .plain = kC, .lock = 3, .key = key}, key, "", true},
        {"negative lock is open", {.name = "f", .plain = kC, .lock = -5}, 77, "", true},
        {"open entry, bad sum", {.name = "f", .plain = kC, .checksum = 1}, 0,
         "Bad checksum during expansion -- data may be invalid", true},
        {"stored with checksum 0 passes", {.name = "f", .plain = kC, .checksum = 0}, 0, "", true},
        {"RLE with checksum 0 fails", {.name = "f", .plain = kC, .method = 1, .checksum = 0}, 0,
         "Bad checksum during expansion -- data may be invalid", true},
        {"method byte above 4 writes nothing", {.name = "f", .plain = kC, .method = 9, .coded = kC}, 0,
         "Bad checksum during expansion -- data may be invalid", true},
    };
    for (const auto& c : cases) {
        Expansion x;
        x.archiver.Key = c.key;
        TStringList list = Lines({"f"});
        try {
            x.Run(test::BuildArchive({c.entry}), &list);
            EXPECT_EQ(c.error, "") << c.what;
            EXPECT_EQ(x.Read("f"), c.entry.plain) << c.what;
            EXPECT_EQ(list.Count(), 1u);
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.error) << c.what;
            EXPECT_EQ(fsys::exists(x.dir.Path() / "f"), c.fileLeft) << c.what;
            // On an exception the list keeps its selection name instead of receiving the full
            // written path.
            EXPECT_EQ(list.Count(), 1u) << "the list is left as it was";
            EXPECT_EQ(list[0], "f");
        }
    }
}

// The second entry decodes correctly only if the key stream starts again at its first byte rather
// than carrying on from entry 1.
TEST(Expand, ScramblingRestartsForEveryEntry) {
    const int32_t key = 0x44332211;
    Expansion x;
    x.archiver.Key = key;
    x.Run(test::BuildArchive({{.name = "1", .plain = kB, .lock = 2, .key = key}, {.name = "2", .plain = kC, .lock = 2, .key = key}}),
          nullptr);
    EXPECT_EQ(x.Read("1"), kB);
    EXPECT_EQ(x.Read("2"), kC);
}

TEST(Expand, FileTimeAttributesAndEmptyEntries) {
    Expansion x;
    // The packed date-time must come back as the local time asserted below, and it must be applied
    // even to a zero-length file.
    x.Run(test::BuildArchive({{.name = "empty", .plain = {}, .dateTime = 0x26C81445},
                              {.name = "ro", .plain = kA, .attributes = 0x21}}),
          nullptr);
    struct stat st;
    ASSERT_EQ(stat((x.dir.Path() / "empty").c_str(), &st), 0);
    EXPECT_EQ(st.st_size, 0);
    struct tm t{};
    localtime_r(&st.st_mtime, &t);
    EXPECT_EQ(t.tm_year + 1900, 1999);
    EXPECT_EQ(t.tm_mon + 1, 6);
    EXPECT_EQ(t.tm_mday, 8);
    EXPECT_EQ(t.tm_hour, 2);
    EXPECT_EQ(t.tm_min, 34);
    EXPECT_EQ(t.tm_sec, 10);
    ASSERT_EQ(stat((x.dir.Path() / "ro").c_str(), &st), 0);
    // The attribute value given to "ro" must leave the file without its owner-write bit.
    EXPECT_EQ(st.st_mode & 0200, 0u) << "read-only attribute mapped";
    chmod((x.dir.Path() / "ro").c_str(), 0644);
}

TEST(Expand, ExistingFilesAreReplaced) {
    Expansion x;
    // The existing file is longer than the new one. Equal contents afterwards show that it was
    // truncated, not overwritten in place.
    test::WriteFile(x.dir.Path() / "a.txt", Bytes(5000, 'z'));
    x.Run(test::BuildArchive({{.name = "a.txt", .plain = kA}}), nullptr);
    EXPECT_EQ(x.Read("a.txt"), kA);
}

TEST(Expand, CancelAtStartLeavesAnEmptyFileAndABadChecksum) {
    Expansion x;
    int calls = 0;
    // Setting the progress value to -1 cancels the run at its first report, so it is called
    // exactly once.
    x.archiver.OnShowProgress = [&](int32_t& p) {
        ++calls;
        p = -1;
    };
    // The cancelled run creates the file but writes no bytes. Its checksum then fails to match the
    // entry's, which raises EBadChecksum.
    EXPECT_THROW(x.Run(test::BuildArchive({{.name = "f", .plain = kC}}), nullptr), EBadChecksum);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(x.Read("f").empty());
}

TEST(Expand, CodecRunCancelledAtStartLeavesTheChecksumAsItWas) {
    TArchiver archiver;
    archiver.OnShowProgress = [](int32_t& p) { p = -1; };
    MemoryStream src(kC), dst;
    // A starting value that a cancelled run must leave untouched.
    uint32_t checksum = 0xDEADBEEF;
    // Cancelling before the first block returns 0 and neither reads the source nor writes the
    // destination.
    EXPECT_EQ(archiver.ProcessStream(dst, src, static_cast<int32_t>(kC.size()), static_cast<int32_t>(kC.size()),
                                     kMethodNone, checksum, false),
              0);
    EXPECT_EQ(checksum, 0xDEADBEEFu);
    EXPECT_EQ(src.Position(), 0);
    EXPECT_TRUE(dst.Bytes().empty());
}

TEST(Expand, CustomMethodGoesThroughTheExpandHandler) {
    Expansion x;
    std::string seenId;
    // Accepting every id lets method 3 entries reach OnExpand instead of being refused.
    x.archiver.OnRecognize = [](const std::string&, bool& ok) { ok = true; };
    x.archiver.OnExpand = [&](Stream& dest, Stream& source, int32_t srcSize, int32_t destSize, const std::string& id,
                              uint32_t& checksum) {
        seenId = id;
        Bytes in(srcSize);
        source.ReadBuffer(in.data(), srcSize);
        std::reverse(in.begin(), in.end());
        EXPECT_EQ(destSize, static_cast<int32_t>(in.size()));
        dest.WriteBuffer(in.data(), srcSize);
        // The archiver compares the checksum the handler reports with the entry's checksum, so the
        // handler must return the byte sum of what it wrote.
        checksum = test::ByteSumOf(in);
    };
    Bytes reversed = kC;
    std::reverse(reversed.begin(), reversed.end());
    // "MY!" is the archive's id, passed to the handler unchanged. Entry d is stored and goes
    // through the built-in path alongside the custom one.
    x.Run(test::BuildArchive({{.name = "c", .plain = kC, .method = 3, .coded = reversed}, {.name = "d", .plain = kD}}, "MY!"),
          nullptr);
    EXPECT_EQ(seenId, "MY!");
    EXPECT_EQ(x.Read("c"), kC);
    EXPECT_EQ(x.Read("d"), kD);
}

TEST(Expand, DiskSpaceCheck) {
    Expansion x;
    // Without CheckSpaceBeforeExpand, any path reports the largest 32-bit value, even for a drive
    // that does not exist.
    EXPECT_EQ(x.archiver.FreeSpaceFor("Z:\\anything"), 2147483647) << "no check unless asked";
    x.archiver.CheckSpaceBeforeExpand = true;
    EXPECT_GT(x.archiver.FreeSpaceFor(x.dir.Target() + "f"), 0);
    // A drive that cannot be queried has no room: the entry fails before its file exists.
    x.archiver.OnCheckFile = [&](std::string& p, TCProcessMode) {
        // Only the second entry is sent to a drive that cannot be queried. The first is written
        // normally before the error.
        if (p.ends_with("second")) p = "Q:\\second";
    };
    try {
        x.Run(test::BuildArchive({{.name = "first", .plain = kA}, {.name = "second", .plain = kB}}), nullptr);
        FAIL() << "expected EInsufficientDiskSpace";
    } catch (const EInsufficientDiskSpace& e) {
        EXPECT_EQ(e.Message(), "Not enough disk space to expand Q:\\second");
    }
    EXPECT_EQ(x.Files(), (std::vector<std::string>{"first"})) << "earlier entries stay";
    // An empty entry always fits.
    Expansion y;
    y.archiver.CheckSpaceBeforeExpand = true;
    // Every entry is redirected into the target, so the no-throw result rests only on the entry
    // being empty.
    y.archiver.OnCheckFile = [&](std::string& p, TCProcessMode) { p = y.dir.Target() + "x"; };
    EXPECT_NO_THROW(y.Run(test::BuildArchive({{.name = "e", .plain = {}}}), nullptr));
}

TEST(Expand, ShortStreamWritesNothing) {
    Expansion x;
    TStringList list = Lines({"a"});
    // Twenty bytes that are not an archive produce no files. Unlike the exception paths, the
    // selection list comes back emptied.
    EXPECT_TRUE(x.Run(Bytes(20, 'Z'), &list).empty());
    EXPECT_TRUE(list.Empty());
}

TEST(Expand, DirectoryCreationFailureRaisesInOutError) {
    Expansion x;
    // Even with MakeDirectories on, a plain file standing where "blocker" must become a directory
    // makes creation fail.
    test::WriteFile(x.dir.Path() / "blocker", kA);  // a file where a directory must go
    EXPECT_THROW(x.Run(test::BuildArchive({{.name = "blocker\\inner\\f", .plain = kB}}), nullptr), EInOutError);
}

}  // namespace
}  // namespace kelp
