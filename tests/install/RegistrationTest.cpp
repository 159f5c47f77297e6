// Registry entries and the shortcut set on their own: which values land in which
// keys, the one RegKey line, and the shortcuts in their order.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "InstallFakes.h"
#include "install/RegistryEntries.h"
#include "install/ShortcutSet.h"

namespace kelp {
namespace {

using test::Journal;

// Keys in the fake's registry map are a key path, a blank and the value name in brackets; empty
// brackets stand for the key's default value, as in kAppPaths + " []".
const std::string kUninstall = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KelpFTP";
const std::string kAppPaths = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\KelpFTP.exe";

// Destination has no trailing backslash and WindowsDir has one. The expected values below join
// each with a file name using exactly one backslash.
InstallRequest Request() {
    InstallRequest r;
    r.Destination = "C:\\Program Files\\KelpFTP";
    r.WindowsDir = "C:\\windows\\";
    r.ProgramName = "KelpFTP";
    r.ExeName = "KelpFTP.exe";
    return r;
}

// Collects the log's lines.
struct LogLines : InstallLogSink {
    std::vector<std::string> lines;
    void WriteLine(const std::string& line) override { lines.push_back(line); }
    void Close() override {}
};

// Every case expects the four `always` values. The ftp values are added only when a handler is
// asked for and the key exists in the fake's ClassesKeys. The single RegKey line names the command
// key whenever a handler is asked for, even when nothing under HKCR is written. Without a handler
// it names the App Paths key without its hive prefix.
TEST(RegistryEntries, ValuesAndTheLastKeyNamed) {
    const std::map<std::string, std::string> always = {
        {kUninstall + " [DisplayName]", "KelpFTP"},
        // The program's path quoted, since it holds blanks; the log's path after one blank.
        {kUninstall + " [UninstallString]", "\"C:\\windows\\vezavu.exe\" C:\\Program Files\\KelpFTP\\install.log"},
        {kAppPaths + " []", "C:\\Program Files\\KelpFTP\\KelpFTP.exe"},
        {kAppPaths + " [Path]", "C:\\Program Files\\KelpFTP"},
    };
    const std::pair<std::string, std::string> icon = {"HKCR\\ftp\\DefaultIcon []",
                                                      "C:\\Program Files\\KelpFTP\\KelpFTP.exe,0"};
    const std::pair<std::string, std::string> command = {"HKCR\\ftp\\shell\\open\\command []",
                                                         "\"C:\\Program Files\\KelpFTP\\KelpFTP.exe\" \"%1\""};
    // ClassesKeys is what the fake reports as existing under HKCR. classesValues are the entries
    // expected beyond `always`.
    struct Case {
        const char* what;
        bool ftpHandler;
        std::set<std::string> ClassesKeys;
        std::vector<std::pair<std::string, std::string>> classesValues;
        std::string regKey;
    };
    const Case cases[] = {
        {"handler asked for, both keys there", true, {"ftp\\DefaultIcon", "ftp\\shell\\open\\command"},
         {icon, command}, "ftp\\shell\\open\\command"},
        {"handler asked for, only the command key there", true, {"ftp\\shell\\open\\command"}, {command},
         "ftp\\shell\\open\\command"},
        {"handler asked for, no ftp protocol known: nothing created", true, {}, {},
         "ftp\\shell\\open\\command"},
        {"no handler asked for", false, {"ftp\\DefaultIcon", "ftp\\shell\\open\\command"}, {},
         "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\KelpFTP.exe"},
    };
    // Each case gets a new journal, fake and log, so no value carries over from the previous case.
    for (const auto& c : cases) {
        Journal journal;
        test::FakeSystem system(journal);
        system.ClassesKeys = c.ClassesKeys;
        InstallRequest request = Request();
        request.RegisterFtpHandler = c.ftpHandler;
        LogLines log;
        CreateRegistryEntries(request, system, log);

        // Map equality checks the exact set, so any extra value written fails the case as surely
        // as a missing one.
        auto want = always;
        for (const auto& v : c.classesValues) want.insert(v);
        EXPECT_EQ(system.Registry, want) << c.what;
        EXPECT_EQ(log.lines, std::vector<std::string>{"RegKey: " + c.regKey}) << c.what;
    }
}

// A protocol key that exists but cannot be written is passed over like a missing one.
TEST(RegistryEntries, RefusedProtocolKeyIsPassedOver) {
    Journal journal;
    test::FakeSystem system(journal);
    // Only DefaultIcon is refused. The call must not throw, the icon value must be absent, and the
    // command value must still be written and logged.
    system.RefusedKeys.insert("HKCR\\ftp\\DefaultIcon");
    InstallRequest request = Request();
    request.RegisterFtpHandler = true;
    LogLines log;
    EXPECT_NO_THROW(CreateRegistryEntries(request, system, log));
    EXPECT_EQ(system.Registry.count("HKCR\\ftp\\DefaultIcon []"), 0u);
    EXPECT_EQ(system.Registry.count("HKCR\\ftp\\shell\\open\\command []"), 1u);
    EXPECT_EQ(log.lines, std::vector<std::string>{"RegKey: ftp\\shell\\open\\command"});
}

// The choice flags map, in order, to Programs, SendTo and Desktop. For example, {false, true,
// false} gives SendTo alone. The shortcuts are made in that same order.
TEST(ShortcutSet, WantedShortcutsInOrder) {
    struct Case {
        ShortcutChoice choice;
        Journal made;
    };
    const Case cases[] = {
        {{true, true, true}, {"shortcut Programs", "shortcut SendTo", "shortcut Desktop"}},
        {{false, false, false}, {}},
        {{false, true, false}, {"shortcut SendTo"}},
        {{true, false, true}, {"shortcut Programs", "shortcut Desktop"}},
    };
    for (const auto& c : cases) {
        Journal journal;
        test::FakeSystem system(journal);
        InstallRequest request = Request();
        request.Shortcuts = c.choice;
        LogLines log;
        CreateShortcuts(request, system, log);
        EXPECT_EQ(journal, c.made);
        // ASSERT ends the case when the counts differ, so the loop never indexes past either
        // container.
        ASSERT_EQ(log.lines.size(), c.made.size());
        for (size_t i = 0; i < log.lines.size(); ++i) {
            // substr(9) drops the nine characters of "shortcut " from the journal entry. For
            // example, "shortcut Desktop" gives "Desktop", which then builds the expected link
            // path.
            const std::string folder = c.made[i].substr(9);
            EXPECT_EQ(log.lines[i], "CreateFile: C:\\Users\\anna\\" + folder + "\\KelpFTP.lnk");
            // Entry i of ShortcutFiles, log line i and journal entry i must all name the same
            // folder, so the order is checked three ways.
            EXPECT_EQ(system.ShortcutFiles[i], "C:\\Users\\anna\\" + folder +
                                                   "\\KelpFTP.lnk -> C:\\Program Files\\KelpFTP\\KelpFTP.exe");
        }
    }
}

}  // namespace
}  // namespace kelp
