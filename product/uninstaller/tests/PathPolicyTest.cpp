/*
 * Tests the path-name helpers and the policy that decides which install-log paths the uninstaller
 * may touch. The first tests cover how paths are normalised, which strings are refused as not
 * plain full paths, and how paths compare without regard to case. A fixture policy is then built
 * from a destination folder, the Windows directory and three shortcut folders. Against it, Check
 * is shown sorting paths into Destination, Uninstaller, Shortcut or Refused, and IsProtectedFolder
 * is shown marking the folders a removal must keep.
 */
#include <gtest/gtest.h>

#include "PathName.h"
#include "PathPolicy.h"
#include "UninstallError.h"

namespace kelp {
namespace {

TEST(PathName, ResolvesAndSplitsPaths) {
    struct Case {
        // A function pointer lets one table drive NormalisePath, FileNamePart and ParentPath,
        // which share the same signature.
        std::string (*function)(const std::string&);
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        // Dots, doubled separators and slashes resolve.
        {NormalisePath, "C:\\Program Files\\KelpFTP\\\\KelpFTP.exe", "C:\\Program Files\\KelpFTP\\KelpFTP.exe"},
        {NormalisePath, "c:/a/./b/../c", "C:\\a\\c"},
        {NormalisePath, "C:\\a\\b\\", "C:\\a\\b"},
        {NormalisePath, "C:\\", "C:\\"},
        {NormalisePath, "C:\\a\\..", "C:\\"},
        {NormalisePath, "C:\\..\\..\\windows", "C:\\windows"},  // ".." stops at the root
        {NormalisePath, "\\\\srv\\share\\a\\..\\b", "\\\\srv\\share\\b"},
        {NormalisePath, "\\\\srv\\share\\..\\..\\x", "\\\\srv\\share\\x"},
        // The parts of a path.
        {FileNamePart, "C:\\K\\KelpFTP.exe", "KelpFTP.exe"},
        {ParentPath, "C:\\K\\sub\\a.exe", "C:\\K\\sub"},
        {ParentPath, "C:\\a.exe", "C:\\"},
        {ParentPath, "C:\\", "C:\\"},
        {ParentPath, "\\\\srv\\share\\a", "\\\\srv\\share"},
    };
    // Streaming the input names the failing case in the test output.
    for (const Case& c : cases) EXPECT_EQ(c.function(c.path), c.expected) << c.path;
}

TEST(PathName, RefusesWhatIsNoPlainFullPath) {
    // Each entry is refused: relative, drive-relative and driveless-rooted paths, device
    // namespaces, wildcards, alternate streams, a trailing dot, a folder with a trailing space, a
    // bare server, the empty string and a pipe character.
    for (const char* bad : {"install.log", "KelpFTP\\a.exe", "C:a.exe", "\\windows\\a.exe", "\\\\?\\C:\\a.exe",
                            "\\\\.\\PhysicalDrive0", "C:\\K\\*.exe", "C:\\K\\a.exe:stream", "C:\\K\\a.exe.",
                            "C:\\K \\a.exe", "\\\\srv", "", "C:\\K\\a|b"})
        EXPECT_THROW(NormalisePath(bad), BadPathError) << bad;
}

TEST(PathName, ComparesWithoutRegardToCase) {
    EXPECT_TRUE(SamePath("C:\\Program Files\\KELPFTP", "C:\\program files\\KelpFTP"));
    EXPECT_TRUE(IsInside("C:\\Program Files\\KelpFTP\\a.exe", "c:\\PROGRAM FILES\\kelpftp"));
    // IsInside is strict, so a folder is not inside itself.
    EXPECT_FALSE(IsInside("C:\\Program Files\\KelpFTP", "C:\\Program Files\\KelpFTP"));
    // A sibling sharing the prefix is not inside.
    EXPECT_FALSE(IsInside("C:\\Program Files\\KelpFTP2\\a.exe", "C:\\Program Files\\KelpFTP"));
    // A drive root contains the files directly under it.
    EXPECT_TRUE(IsInside("C:\\a.exe", "C:\\"));
}

class PathPolicyTest : public ::testing::Test {
protected:
    // The braced policy takes, in this order, the destination folder, the Windows directory and
    // the list of shortcut folders.
    PathPolicy policy{{"C:\\Program Files\\KelpFTP",
                        "C:\\windows",
                        {"C:\\users\\me\\Start Menu\\Programs", "C:\\users\\me\\SendTo", "C:\\users\\me\\Desktop"}}};
    // The helper keeps only the kind; the Path, Root and Reason of the verdict are checked
    // separately where a test needs them.
    PathKind Kind(const std::string& p) { return policy.Check(p).Kind; }
};

TEST_F(PathPolicyTest, AcceptsTheDestinationsFiles) {
    EXPECT_EQ(Kind("C:\\Program Files\\KelpFTP\\KelpFTP.exe"), PathKind::Destination);
    EXPECT_EQ(Kind("c:\\program files\\kelpftp\\SUB\\x.dat"), PathKind::Destination);
    EXPECT_EQ(Kind("C:\\Program Files\\KelpFTP\\\\sites.ini"), PathKind::Destination);
    // The returned Path is the normalised form, with "a\.." resolved before the containment test.
    EXPECT_EQ(policy.Check("C:\\Program Files\\KelpFTP\\a\\..\\b.txt").Path, "C:\\Program Files\\KelpFTP\\b.txt");
}

TEST_F(PathPolicyTest, RefusesPathsClimbingOutOfTheDestination) {
    // Normalising gives C:\windows\system32\kernel32.dll, which lies outside the destination. The
    // check therefore runs on the resolved path, not on the raw text's prefix.
    PathVerdict v = policy.Check("C:\\Program Files\\KelpFTP\\..\\..\\windows\\system32\\kernel32.dll");
    EXPECT_EQ(v.Kind, PathKind::Refused);
    EXPECT_FALSE(v.Reason.empty());
    EXPECT_EQ(Kind("C:\\windows\\system32\\kernel32.dll"), PathKind::Refused);
    EXPECT_EQ(Kind("C:\\Program Files\\KelpFTP2\\a.exe"), PathKind::Refused);
    EXPECT_EQ(Kind("C:\\Program Files\\KelpFTP"), PathKind::Refused);  // the folder itself is no file
    EXPECT_EQ(Kind("D:\\Program Files\\KelpFTP\\a.exe"), PathKind::Refused);
    EXPECT_EQ(Kind("KelpFTP.exe"), PathKind::Refused);
    EXPECT_EQ(Kind("C:\\Program Files\\KelpFTP\\a.exe:evil"), PathKind::Refused);
}

TEST_F(PathPolicyTest, OnlyTheUninstallerOfTheWindowsDirectory) {
    // Only the uninstaller's file name directly in the Windows directory, in any case, is
    // accepted. Other files there, and the same name one folder deeper, are refused.
    EXPECT_EQ(Kind("C:\\WINDOWS\\VEZAVU.EXE"), PathKind::Uninstaller);
    EXPECT_EQ(Kind("C:\\windows\\notepad.exe"), PathKind::Refused);
    EXPECT_EQ(Kind("C:\\windows\\system32\\vezavu.exe"), PathKind::Refused);
    EXPECT_EQ(policy.UninstallerPath(), "C:\\windows\\vezavu.exe");
}

TEST_F(PathPolicyTest, OnlyShortcutsFromTheShortcutFolders) {
    EXPECT_EQ(Kind("C:\\users\\me\\Desktop\\KelpFTP.lnk"), PathKind::Shortcut);
    // A shortcut may sit in a subfolder of a shortcut folder, and the ".lnk" extension matches
    // without regard to case.
    EXPECT_EQ(Kind("C:\\Users\\ME\\start menu\\Programs\\KelpFTP\\KelpFTP.LNK"), PathKind::Shortcut);
    // Root reports which shortcut folder the file was matched against.
    EXPECT_EQ(policy.Check("C:\\users\\me\\SendTo\\KelpFTP.lnk").Root, "C:\\users\\me\\SendTo");
    EXPECT_EQ(Kind("C:\\users\\me\\Desktop\\report.doc"), PathKind::Refused);
    EXPECT_EQ(Kind("C:\\users\\me\\Desktop"), PathKind::Refused);
    EXPECT_EQ(Kind("C:\\users\\me\\Documents\\KelpFTP.lnk"), PathKind::Refused);
    // The ".." resolves to Documents, which is no shortcut folder, so the path is refused.
    EXPECT_EQ(Kind("C:\\users\\me\\Desktop\\..\\Documents\\KelpFTP.lnk"), PathKind::Refused);
}

TEST_F(PathPolicyTest, TheWindowsDirectoryStaysOffLimitsUnderARootDestination) {
    // Even when the destination is the drive root and so encloses the Windows directory, files in
    // the Windows directory stay refused.
    PathPolicy root({"C:\\", "C:\\windows", {}});
    EXPECT_EQ(root.Check("C:\\KelpFTP.exe").Kind, PathKind::Destination);
    EXPECT_EQ(root.Check("C:\\windows\\system32\\kernel32.dll").Kind, PathKind::Refused);
    EXPECT_TRUE(root.IsProtectedFolder("C:\\"));
}

TEST_F(PathPolicyTest, SpecialFoldersAndTheirParentsAreProtected) {
    // The shortcut folders, their ancestors, the Windows directory and the destination's parent
    // are protected. A subfolder of a shortcut folder and the destination itself are not.
    EXPECT_TRUE(policy.IsProtectedFolder("C:\\users\\me\\Desktop"));
    EXPECT_TRUE(policy.IsProtectedFolder("C:\\users\\me"));
    EXPECT_TRUE(policy.IsProtectedFolder("C:\\windows"));
    EXPECT_TRUE(policy.IsProtectedFolder("C:\\Program Files"));
    EXPECT_FALSE(policy.IsProtectedFolder("C:\\users\\me\\Start Menu\\Programs\\KelpFTP"));
    EXPECT_FALSE(policy.IsProtectedFolder("C:\\Program Files\\KelpFTP"));
}

}  // namespace
}  // namespace kelp
