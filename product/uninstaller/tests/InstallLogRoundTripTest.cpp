// The installer's log writer and the uninstaller's reader linked into one
// program: what Setup.exe writes with the shared tags is what vezavu.exe reads.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "InstallLog.h"
#include "app/InstallLog.h"
#include "base/InstallContract.h"

namespace kelp {
namespace {

// A log file in the temporary folder, removed afterwards.
class InstallLogRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        char dir[MAX_PATH] = {}, name[MAX_PATH] = {};
        ASSERT_NE(::GetTempPathA(MAX_PATH, dir), 0u);
        ASSERT_NE(::GetTempFileNameA(dir, "ilg", 0, name), 0u);
        path_ = name;
    }
    void TearDown() override { ::DeleteFileA(path_.c_str()); }
    std::string path_;
};

TEST_F(InstallLogRoundTrip, ReadsBackEveryLineTheInstallerWrites) {
    {
        InstallLogWriter log(path_);
        log.WriteLine(kLogStarted + LogDateTimeNow());
        log.WriteLine(std::string(kLogAppName) + "Kelp FTP Pro");
        log.WriteLine(std::string(kLogCopy) + "C:\\Program Files\\Kelp FTP\\KelpFTP.exe");
        log.WriteLine(std::string(kLogCopy) + "C:\\Program Files\\Kelp FTP\\read me.txt");
        log.WriteLine(std::string(kLogRegKey) + kAppPathsRoot + "KelpFTP.exe");
        log.WriteLine(std::string(kLogCreateFile) + "C:\\users\\me\\Desktop\\Kelp FTP Pro.lnk");
        log.WriteLine(std::string(kLogCreateFile) + "C:\\Program Files\\Kelp FTP\\sites.ini");
        log.WriteLine(kLogCompleted + LogDateTimeNow());
        log.Close();
    }
    const ParsedInstallLog parsed = ReadInstallLog(path_);
    EXPECT_EQ(parsed.AppName, "Kelp FTP Pro");
    EXPECT_EQ(parsed.Copied, (std::vector<std::string>{"C:\\Program Files\\Kelp FTP\\KelpFTP.exe",
                                                       "C:\\Program Files\\Kelp FTP\\read me.txt"}));
    EXPECT_EQ(parsed.RegKeys, std::vector<std::string>{std::string(kAppPathsRoot) + "KelpFTP.exe"});
    EXPECT_EQ(parsed.Created, (std::vector<std::string>{"C:\\users\\me\\Desktop\\Kelp FTP Pro.lnk",
                                                        "C:\\Program Files\\Kelp FTP\\sites.ini"}));
    EXPECT_TRUE(parsed.Completed);
}

// A run stopped by an error leaves the log without its closing line; the
// uninstaller must still read what was written and see it as unfinished.
TEST_F(InstallLogRoundTrip, ReadsAnInterruptedRunAsUnfinished) {
    {
        InstallLogWriter log(path_);
        log.WriteLine(kLogStarted + LogDateTimeNow());
        log.WriteLine(std::string(kLogAppName) + "KelpFTP");
        log.WriteLine(std::string(kLogCopy) + "C:\\K\\a.exe");
    }
    const ParsedInstallLog parsed = ReadInstallLog(path_);
    EXPECT_EQ(parsed.AppName, "KelpFTP");
    EXPECT_EQ(parsed.Copied, std::vector<std::string>{"C:\\K\\a.exe"});
    EXPECT_FALSE(parsed.Completed);
}

}  // namespace
}  // namespace kelp
