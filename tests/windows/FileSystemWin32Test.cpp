// The Win32 file-system layer against the real Win32 behaviour under Wine.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include "TestSupport.h"
#include "archive/FileSystem.h"

namespace kelp {
namespace {

using test::TempDir;

TEST(Win32FileSystem, CreatedFileIsNotShared) {
    TempDir dir;
    const std::string path = dir.Target() + "locked.bin";
    // The handle must stay open through the loop, since it is what makes the other opens fail
    // until Close below.
    auto file = fs::CreateNewFile(path);
    // Each kind of second access must be refused while the writer holds the file.
    const DWORD accesses[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
    for (DWORD access : accesses) {
        HANDLE other = ::CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_EQ(other, INVALID_HANDLE_VALUE) << "access " << access;
        // Checked on every pass, so each access kind must fail for sharing reasons and not for any
        // other error.
        EXPECT_EQ(::GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        if (other != INVALID_HANDLE_VALUE) ::CloseHandle(other);
    }
    // The layer's own read open is refused in the same way and reports it as EFOpenError; after
    // Close it succeeds.
    EXPECT_THROW(fs::OpenFileRead(path), EFOpenError);
    file->Close();
    EXPECT_NO_THROW(fs::OpenFileRead(path));
}

TEST(Win32FileSystem, CreateTruncatesAndReadsBack) {
    TempDir dir;
    const std::string path = dir.Target() + "data.bin";
    test::WriteWholeFile(path, test::Text("previous contents, longer"));
    // Creating over an existing file truncates it, so Size starts at 0 although 25 bytes were
    // there.
    auto file = fs::CreateNewFile(path);
    EXPECT_EQ(file->Size(), 0);
    const std::string text = "0123456789";
    EXPECT_EQ(file->Write(text.data(), 10), 10);
    // Seek returns the new position: after 10 bytes are written, -4 from End lands at 6, leaving
    // four bytes for an eight-byte read.
    EXPECT_EQ(file->Seek(-4, SeekOrigin::End), 6);
    char tail[8] = {};
    EXPECT_EQ(file->Read(tail, 8), 4);
    EXPECT_STREQ(tail, "6789");
    // From position 10 a move of -100 would go before the start; the position does not move and 10
    // is reported.
    EXPECT_EQ(file->Seek(-100, SeekOrigin::Current), 10) << "a seek before the start leaves the position";
    file->Close();
    EXPECT_EQ(test::ReadWholeFile(path), test::Text(text));
    EXPECT_EQ(fs::FileSize(path), 10);
}

TEST(Win32FileSystem, OpenFailuresRaiseWithThePath) {
    TempDir dir;
    const std::string missingDir = dir.Target() + "no\\such\\file.txt";
    try {
        fs::CreateNewFile(missingDir);
        FAIL() << "created a file in a missing directory";
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message(), "Cannot create file " + missingDir);
    }
    const std::string missing = dir.Target() + "missing.txt";
    try {
        fs::OpenFileRead(missing);
        FAIL() << "opened a missing file";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file " + missing);
    }
    // The last failed open leaves a system error whose text is not empty.
    EXPECT_FALSE(fs::LastErrorText().empty());
}

TEST(Win32FileSystem, ReadOnlyStreamCannotWrite) {
    TempDir dir;
    const std::string path = dir.Target() + "ro.txt";
    test::WriteWholeFile(path, test::Text("abc"));
    auto file = fs::OpenFileRead(path);
    // A stream opened for reading accepts no bytes: Write returns 0 and the size stays 3.
    EXPECT_EQ(file->Write("xyz", 3), 0);
    EXPECT_EQ(file->Size(), 3);
}

// Packs a calendar time into the DOS layout: years since 1980 from bit 25, month from 21, day from
// 16, hour from 11, minute from 5 and halved seconds in the low bits. 1998-07-15 12:34:56 gives
// 0x24000000|0xE00000|0xF0000|0x6000|0x440|0x1C = 0x24EF645C; odd seconds lose one, so every case
// uses even seconds.
constexpr uint32_t DosTime(int year, int month, int day, int hour, int minute, int second) {
    return (static_cast<uint32_t>(year - 1980) << 25) | (static_cast<uint32_t>(month) << 21) |
           (static_cast<uint32_t>(day) << 16) | (static_cast<uint32_t>(hour) << 11) |
           (static_cast<uint32_t>(minute) << 5) | static_cast<uint32_t>(second / 2);
}

// The bias LocalFileTimeToFileTime applies: the zone's offset in force now, in minutes.
int64_t CurrentBiasMinutes() {
    // Bias is the minutes added to local time to reach UTC; the daylight or standard bias is added
    // depending on which period is current, and neither when the zone has no such periods.
    TIME_ZONE_INFORMATION tz;
    const DWORD id = ::GetTimeZoneInformation(&tz);
    return tz.Bias + (id == TIME_ZONE_ID_DAYLIGHT ? tz.DaylightBias : id == TIME_ZONE_ID_STANDARD ? tz.StandardBias : 0);
}

// The file's UTC write time moved back by that bias, as calendar fields.
SYSTEMTIME LocalWriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    EXPECT_TRUE(::GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data));
    ULARGE_INTEGER t;
    t.LowPart = data.ftLastWriteTime.dwLowDateTime;
    t.HighPart = data.ftLastWriteTime.dwHighDateTime;
    // FILETIME counts 100-nanosecond ticks, so minutes are multiplied by 60 and by 10^7. In a zone
    // one hour east of UTC the bias is -60; the cast to unsigned wraps it, and the unsigned
    // subtraction then adds the hour modulo 2^64.
    t.QuadPart -= static_cast<uint64_t>(CurrentBiasMinutes() * 60 * 10000000LL);
    FILETIME local{t.LowPart, t.HighPart};
    SYSTEMTIME fields{};
    ::FileTimeToSystemTime(&local, &fields);
    return fields;
}

TEST(Win32FileSystem, DosTimeRoundTripsAsLocalTime) {
    struct Case {
        int year, month, day, hour, minute, second;
    };
    // The cases run from the first DOS date, through a leap day, to 2107-12-31 23:59:58, the
    // largest value the seven-bit year field holds.
    const Case cases[] = {
        {1980, 1, 1, 0, 0, 0},   {1998, 7, 15, 12, 34, 56}, {2004, 2, 29, 23, 59, 58},
        {2026, 12, 11, 9, 5, 2}, {2107, 12, 31, 23, 59, 58},
    };
    // The test run sets a zone away from UTC, so local and UTC times differ.
    if (std::getenv("TZ")) {
        // Checked only when TZ is set; a bias of zero would let a time stored as UTC pass the
        // local-time checks below.
        EXPECT_NE(CurrentBiasMinutes(), 0);
    }
    TempDir dir;
    for (const Case& c : cases) {
        const uint32_t dos = DosTime(c.year, c.month, c.day, c.hour, c.minute, c.second);
        // Naming each file after its DOS value keeps the cases from overwriting one another.
        const std::string path = dir.Target() + ("t" + std::to_string(dos) + ".txt");
        auto file = fs::CreateNewFile(path);
        file->Write("x", 1);
        ASSERT_TRUE(file->SetDosTime(dos)) << c.year;
        file->Close();  // the time set on the handle must survive the close
        EXPECT_EQ(fs::GetFileDosTime(path), dos) << c.year << "-" << c.month << "-" << c.day;
        // Besides round-tripping through GetFileDosTime, the stored time must read back as the
        // given fields in local time, not UTC.
        const SYSTEMTIME local = LocalWriteTime(path);
        EXPECT_EQ(local.wYear, c.year);
        EXPECT_EQ(local.wMonth, c.month);
        EXPECT_EQ(local.wDay, c.day);
        EXPECT_EQ(local.wHour, c.hour);
        EXPECT_EQ(local.wMinute, c.minute);
        EXPECT_EQ(local.wSecond, c.second);
    }
    // A file that cannot be found reports DOS time 0.
    EXPECT_EQ(fs::GetFileDosTime(dir.Target() + "missing"), 0u);
}

TEST(Win32FileSystem, AttributesAreSetAndRead) {
    // Wine keeps no archive bit (it reports it on every file), so only these are compared.
    const uint32_t mask = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    const uint32_t cases[] = {
        FILE_ATTRIBUTE_READONLY,
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE,
        FILE_ATTRIBUTE_SYSTEM,
        FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE,
        FILE_ATTRIBUTE_NORMAL,
    };
    TempDir dir;
    const std::string path = dir.Target() + "attr.txt";
    test::WriteWholeFile(path, test::Text("a"));
    for (uint32_t attributes : cases) {
        // Each case replaces the whole attribute set, so FILE_ATTRIBUTE_NORMAL at the end clears
        // the bits the earlier cases set.
        ASSERT_TRUE(fs::SetAttributes(path, attributes)) << attributes;
        EXPECT_EQ(fs::GetAttributes(path) & mask, attributes & mask) << attributes;
        EXPECT_EQ(fs::GetAttributes(path) & FILE_ATTRIBUTE_DIRECTORY, 0u);
    }
    // A missing file reports kInvalidAttributes, not 0, and setting its attributes fails.
    EXPECT_EQ(fs::GetAttributes(dir.Target() + "missing.txt"), fs::kInvalidAttributes);
    EXPECT_FALSE(fs::SetAttributes(dir.Target() + "missing.txt", FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_NE(fs::GetAttributes(dir.Target()) & fs::kAttrDirectory, 0u);
}

TEST(Win32FileSystem, MoveReplacesTheTarget) {
    struct Case {
        const char* label;
        bool targetExists;
    };
    const Case cases[] = {{"new target", false}, {"existing target", true}};
    for (const Case& c : cases) {
        TempDir dir;
        const std::string from = dir.Target() + "from.txt", to = dir.Target() + "to.txt";
        test::WriteWholeFile(from, test::Text("moved"));
        if (c.targetExists) test::WriteWholeFile(to, test::Text("old target, longer"));
        // Succeeds whether or not the target exists; the longer old target must be fully replaced.
        EXPECT_TRUE(fs::MoveFileReplace(from, to)) << c.label;
        EXPECT_FALSE(test::FileExists(from)) << c.label;
        EXPECT_EQ(test::ReadWholeFile(to), test::Text("moved")) << c.label;
    }
    TempDir dir;
    // Moving a file that does not exist returns false.
    EXPECT_FALSE(fs::MoveFileReplace(dir.Target() + "absent.txt", dir.Target() + "to.txt"));
}

// The product must come out of single-precision arithmetic, as the component computes it.
double ExpectedFree(const char* root) {
    DWORD spc = 0, bps = 0, freeClusters = 0, total = 0;
    // Returns -1 when the root cannot be queried.
    if (!::GetDiskFreeSpaceA(root, &spc, &bps, &freeClusters, &total)) return -1;
    // Each factor is turned into a float before multiplying, so every step rounds to single
    // precision before the result is widened to double.
    return static_cast<double>(static_cast<float>(bps) * static_cast<float>(spc) * static_cast<float>(freeClusters));
}

TEST(Win32FileSystem, FreeSpaceOfDrives) {
    struct Case {
        int drive;
        const char* root;  // null: the current drive
    };
    // Drive numbers count from 1 for A:, so 3 is C:, and 0 means the current drive, which
    // GetDiskFreeSpaceA queries when given a null root.
    const Case cases[] = {{0, nullptr}, {3, "C:\\"}};
    for (const Case& c : cases) {
        const double free = fs::DiskFreeBytes(c.drive);
        EXPECT_GT(free, 0) << c.drive;
        // The result must be exactly representable as a float.
        EXPECT_EQ(free, static_cast<double>(static_cast<float>(free))) << "single precision";
        // Other programs write to the same disk between the two queries.
        const double expected = ExpectedFree(c.root);
        // A one-percent tolerance absorbs changes on the disk between the two queries.
        EXPECT_NEAR(free, expected, expected / 100) << c.drive;
    }
    // Drives that are not there (Q: is unmapped in a new prefix) and letters that are no drives.
    const int missing[] = {17, -15, 300};
    // 17 is Q:; -15 and 300 fall outside the drive letters, and all three give -1.
    for (int drive : missing) EXPECT_EQ(fs::DiskFreeBytes(drive), -1) << drive;
}

TEST(Win32FileSystem, DirectoriesAndSizes) {
    TempDir dir;
    const std::string sub = dir.Target() + "sub";
    // MakeDirectory creates one level only: it fails when the directory already exists and when
    // its parent is missing.
    EXPECT_TRUE(fs::MakeDirectory(sub));
    EXPECT_TRUE(test::DirectoryExists(sub));
    EXPECT_FALSE(fs::MakeDirectory(sub)) << "already there";
    EXPECT_FALSE(fs::MakeDirectory(dir.Target() + "a\\b")) << "missing parent";
    // FileSize returns -1 for a directory as well as for a missing path.
    EXPECT_EQ(fs::FileSize(sub), -1) << "a directory has no file size";
    EXPECT_EQ(fs::FileSize(dir.Target() + "none"), -1);
    const std::string file = sub + "\\f.txt";
    test::WriteWholeFile(file, test::Text("12345"));
    EXPECT_EQ(fs::FileSize(file), 5);
    EXPECT_TRUE(fs::RemoveFile(file));
    EXPECT_FALSE(test::FileExists(file));
    // Removing the file a second time fails because it is already gone.
    EXPECT_FALSE(fs::RemoveFile(file));
}

}  // namespace
}  // namespace kelp
