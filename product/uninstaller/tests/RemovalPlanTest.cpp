/*
 * Tests BuildRemovalPlan, which turns a parsed install log into the files, folders and registry
 * keys to remove, and SummaryText, which words the outcome for the user. The plan is built from a
 * sample log and the same policy as the path tests. Copied and Created lines are checked, refused
 * lines collected with their original text, and duplicates that differ only in case merged. The
 * summary tests pin the wording, the CR LF layout and how long lists are cut.
 */
#include <gtest/gtest.h>

#include "PathName.h"
#include "RemovalPlan.h"
#include "UninstallReport.h"

namespace kelp {
namespace {

// This is the same destination, Windows directory and shortcut folders as the PathPolicy fixture.
PathPolicy Policy() {
    return PathPolicy({"C:\\Program Files\\KelpFTP",
                        "C:\\windows",
                        {"C:\\users\\me\\Start Menu\\Programs", "C:\\users\\me\\SendTo", "C:\\users\\me\\Desktop"}});
}

ParsedInstallLog Log() {
    ParsedInstallLog log;
    log.AppName = "KelpFTP";
    // The sample holds a program in a subfolder, a SITES.INI/sites.ini pair differing only in
    // case, and the log file itself among the created files.
    log.Copied = {"C:\\Program Files\\KelpFTP\\KelpFTP.hlp", "C:\\Program Files\\KelpFTP\\KelpFTP.exe",
                  "C:\\Program Files\\KelpFTP\\tools\\extra.exe", "C:\\Program Files\\KelpFTP\\SITES.INI"};
    log.Created = {"C:\\users\\me\\Start Menu\\Programs\\KelpFTP\\KelpFTP.lnk", "C:\\users\\me\\Desktop\\KelpFTP.lnk",
                   "C:\\Program Files\\KelpFTP\\sites.ini", "C:\\Program Files\\KelpFTP\\install.log"};
    return log;
}

// The log's own path is passed in so the plan can leave it out of Files.
const std::string kLogPath = "C:\\Program Files\\KelpFTP\\install.log";

TEST(RemovalPlan, NamesTheKeysAfterAppNameAndTheFirstProgram) {
    RemovalPlan plan = BuildRemovalPlan(Log(), kLogPath, Policy());
    // KelpFTP.hlp is copied first but is no program, so the App Paths key and ProgramPath follow
    // KelpFTP.exe, ahead of tools\extra.exe.
    EXPECT_EQ(plan.UninstallKey, "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KelpFTP");
    EXPECT_EQ(plan.AppPathsKey, "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\KelpFTP.exe");
    EXPECT_EQ(plan.ProgramPath, "C:\\Program Files\\KelpFTP\\KelpFTP.exe");
}

TEST(RemovalPlan, FilesOnceEachInLogOrderWithoutTheLog) {
    RemovalPlan plan = BuildRemovalPlan(Log(), kLogPath, Policy());
    std::vector<std::string> paths;
    for (const auto& f : plan.Files) paths.push_back(f.Path);
    // SITES.INI and sites.ini are one file.
    EXPECT_EQ(paths, (std::vector<std::string>{"C:\\Program Files\\KelpFTP\\KelpFTP.hlp",
                                               "C:\\Program Files\\KelpFTP\\KelpFTP.exe",
                                               "C:\\Program Files\\KelpFTP\\tools\\extra.exe",
                                               "C:\\Program Files\\KelpFTP\\SITES.INI",
                                               "C:\\users\\me\\Start Menu\\Programs\\KelpFTP\\KelpFTP.lnk",
                                               "C:\\users\\me\\Desktop\\KelpFTP.lnk"}));
    EXPECT_TRUE(plan.Refused.empty());
}

TEST(RemovalPlan, FoldersDeepestFirstTheDestinationLastNoSpecialFolder) {
    RemovalPlan plan = BuildRemovalPlan(Log(), kLogPath, Policy());
    // Folders are ordered deepest first: the five-level shortcut subfolder comes before the
    // four-level ones. The Backup folder is planned though no log line names it, the destination
    // comes last, and the Start Menu and Desktop folders themselves are not planned.
    EXPECT_EQ(plan.Folders, (std::vector<std::string>{"C:\\users\\me\\Start Menu\\Programs\\KelpFTP",
                                                      "C:\\Program Files\\KelpFTP\\tools",
                                                      "C:\\Program Files\\KelpFTP\\Backup",
                                                      "C:\\Program Files\\KelpFTP"}));
}

TEST(RemovalPlan, RefusedLinesAreReportedAndNotPlanned) {
    ParsedInstallLog log = Log();
    // Three lines are added: a Windows file, the same file reached by climbing out of the
    // destination, and a non-shortcut on the Desktop.
    log.Copied.push_back("C:\\windows\\system32\\kernel32.dll");
    log.Copied.push_back("C:\\Program Files\\KelpFTP\\..\\..\\windows\\system32\\kernel32.dll");
    log.Created.push_back("C:\\users\\me\\Desktop\\notes.txt");
    RemovalPlan plan = BuildRemovalPlan(log, kLogPath, Policy());
    ASSERT_EQ(plan.Refused.size(), 3u);
    EXPECT_EQ(plan.Refused[0].Line, "C:\\windows\\system32\\kernel32.dll");
    // Refused entries keep the line as written in the log, not its normalised form.
    EXPECT_EQ(plan.Refused[1].Line, "C:\\Program Files\\KelpFTP\\..\\..\\windows\\system32\\kernel32.dll");
    for (const auto& f : plan.Files) {
        EXPECT_EQ(f.Path.find("kernel32"), std::string::npos);
        EXPECT_EQ(f.Path.find("notes.txt"), std::string::npos);
    }
    // No planned folder may contain the refused file.
    for (const auto& d : plan.Folders) EXPECT_FALSE(IsInside("C:\\windows\\system32\\kernel32.dll", d)) << d;
}

TEST(RemovalPlan, AnAppNameThatIsNoPlainKeyNameRemovesNoKey) {
    // An empty name, "..", a name with backslashes and one with a slash are all no plain key name.
    for (const char* name : {"", "..", "KelpFTP\\..\\..", "a/b"}) {
        ParsedInstallLog log = Log();
        log.AppName = name;
        RemovalPlan plan = BuildRemovalPlan(log, kLogPath, Policy());
        EXPECT_TRUE(plan.UninstallKey.empty()) << name;
        EXPECT_FALSE(plan.Refused.empty()) << name;
    }
}

// With no program among the copied files, there is no App Paths key and no ProgramPath.
TEST(RemovalPlan, NoProgramNoAppPathsKey) {
    ParsedInstallLog log;
    log.AppName = "KelpFTP";
    log.Copied = {"C:\\Program Files\\KelpFTP\\README.TXT"};
    RemovalPlan plan = BuildRemovalPlan(log, kLogPath, Policy());
    EXPECT_TRUE(plan.AppPathsKey.empty());
    EXPECT_TRUE(plan.ProgramPath.empty());
}

TEST(UninstallReport, SummarySaysWhatWentWhatStayedAndWhy) {
    UninstallReport r;
    r.AppName = "KelpFTP";
    r.Removed = {"C:\\K\\KelpFTP.exe"};
    // Lines end in CR LF and listed paths are indented by two spaces.
    EXPECT_EQ(SummaryText(r), "KelpFTP was removed from your computer.\r\n\r\nRemoved:\r\n  C:\\K\\KelpFTP.exe");
    r.AtRestart = {"C:\\K\\KelpFTP.hlp"};
    r.Left = {{"C:\\K", "it still holds files the installation did not make"}};
    r.Refused = {{"C:\\windows\\system32\\kernel32.dll", "it lies in the Windows directory"}};
    r.FtpHandler = "C:\\K\\KelpFTP.exe %1";
    std::string s = SummaryText(r);
    // Once anything is left, deferred or refused, the headline says the removal was not complete.
    EXPECT_NE(s.find("not completely"), std::string::npos);
    EXPECT_NE(s.find("removed when Windows restarts:\r\n  C:\\K\\KelpFTP.hlp"), std::string::npos) << s;
    // Left and refused entries render as "path (reason)".
    EXPECT_NE(s.find("C:\\K (it still holds files"), std::string::npos) << s;
    EXPECT_NE(s.find("kernel32.dll (it lies in the Windows directory)"), std::string::npos) << s;
    EXPECT_NE(s.find("ftp protocol handler still starts the removed program (C:\\K\\KelpFTP.exe %1)"),
              std::string::npos)
        << s;
}

TEST(UninstallReport, LongListsAreCutShort) {
    UninstallReport r;
    r.AppName = "KelpFTP";
    for (int i = 0; i < 12; ++i) {
        std::string name = "f";  // appended, not concatenated: gcc 12 warns falsely on the latter
        name += std::to_string(i);
        r.Removed.push_back(name);
    }
    // The second argument caps each list. Of twelve names, f0 to f7 are shown and the remaining 12
    // - 8 = 4 are counted as "... and 4 more".
    std::string s = SummaryText(r, 8);
    EXPECT_NE(s.find("f7"), std::string::npos);
    EXPECT_EQ(s.find("f8"), std::string::npos);
    EXPECT_NE(s.find("... and 4 more"), std::string::npos);
}

}  // namespace
}  // namespace kelp
