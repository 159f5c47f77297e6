// The installation run over a real payload and real files in a temporary folder,
// with the progress display, questions, log, registry and shortcuts recorded by
// fakes: the order of the steps, what is asked and logged, which files land where,
// and where an error stops it.
#include "install/InstallRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "InstallFakes.h"
#include "support/ArchiveFixture.h"

namespace kelp {
namespace {

namespace fsys = std::filesystem;
using test::Bytes;
using test::Journal;

// The payload in archive order. The expected journal and the copy lines of LogLinesPerCase follow
// this order.
const char* const kPayloadNames[] = {"KelpFTP.exe", "KelpFTP.hlp", "README.TXT", "SITES.INI", "vezavu.exe",
                                     "whatsnew.txt"};

// Each file's content depends on its name, and OldContent differs by its version text, so the
// tests can tell which file and which version lies where.
Bytes NewContent(const std::string& name) {
    // The program is large enough for several progress reports.
    if (name == "KelpFTP.exe") {
        Bytes b(100000);
        // A varying byte pattern truncated to 8 bits. For example, i = 301 gives 2107 + 1 = 2108,
        // stored as 60.
        for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(i * 7 + i / 300);
        return b;
    }
    return test::Text("KelpFTP 3.0 " + name + "\r\n");
}
Bytes OldContent(const std::string& name) { return test::Text("KelpFTP 2.5 " + name + "\r\n"); }
// Differs from the payload's SITES.INI, so a test can see that the user's list was left as it was.
const Bytes kUserSites = test::Text("[Sites]\r\nHome=ftp.example.org\r\n");

// Only the vezavu.exe entry is renamed; its content still comes from NewContent("vezavu.exe").
std::vector<test::FixtureEntry> PayloadEntries(const std::string& uninstallerName = "vezavu.exe") {
    std::vector<test::FixtureEntry> entries;
    for (const char* name : kPayloadNames) {
        const std::string n = std::string(name) == "vezavu.exe" ? uninstallerName : name;
        // Stored and run-length entries alike: the run does not care how they are coded.
        entries.push_back({.name = n, .plain = NewContent(name), .method = static_cast<uint8_t>(n == "README.TXT")});
    }
    return entries;
}

// A destination and a Windows folder under one temporary folder, the archive
// component set as the wizard sets it, and the fakes.
struct Installation {
    // Members initialize in declaration order: Root comes before the paths built from it, and
    // Events before the fakes that hold a reference to it.
    test::TempDir Root;
    fsys::path DestPath = Root.Path() / "KelpFTP";
    fsys::path WindowsPath = Root.Path() / "windows";
    std::string Dest = Root.Target() + "KelpFTP";  // backslashed, as Windows paths are
    Journal Events;
    test::FakeUi Ui{Events};
    test::FakeSystem System{Events};
    TArchiver Archiver;
    Bytes Payload = test::BuildArchive(PayloadEntries());
    InstallRequest Request;

    Installation() {
        fsys::create_directory(DestPath);
        fsys::create_directory(WindowsPath);
        Archiver.MakeDirectories = true;
        Archiver.ExceptionOnFileError = false;
        Archiver.CheckSpaceBeforeExpand = false;
        // Dest has no trailing backslash; the expected journal has the run put one between it and
        // each file name.
        Request.Destination = Dest;
        // WindowsDir ends in a backslash, since the expected uninstall string joins it directly to
        // "vezavu.exe".
        Request.WindowsDir = Root.Target() + "windows\\";
        Request.ProgramName = "KelpFTP";
        Request.ExeName = "KelpFTP.exe";
        Request.RegisterFtpHandler = true;
        // Per the "only Send To" case, the middle flag is Send To. The expected journal makes
        // Programs, SendTo, then Desktop.
        Request.Shortcuts = {true, true, true};
        // The lambda captures this and reads Payload only when called, so a payload replaced
        // before Run is the one opened.
        Request.OpenPayload = [this] { return std::make_unique<MemoryStream>(Payload); };
    }

    // Run lets exceptions out to fail the test; RunCatching turns them into messages for the
    // failure tables.
    void Run() { RunInstall(Request, Archiver, Ui, System); }
    // The exception's message, or "" when the run completed.
    std::string RunCatching() {
        // Only std::exception-derived errors are caught; anything else escapes and fails the test.
        try {
            Run();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }

    // An earlier installation: older files (its uninstaller among them) and the user's settings.
    void LayEarlierInstallation(bool withSites) {
        // SITES.INI is left out. The earlier installation's site list is the lower-case sites.ini,
        // written only when withSites is set.
        for (const char* name : kPayloadNames)
            if (std::string(name) != "SITES.INI") test::WriteFile(DestPath / name, OldContent(name));
        // kelpftp.ini is not in the payload, so FilesPerCase expects it to survive wherever an
        // earlier installation was laid.
        test::WriteFile(DestPath / "kelpftp.ini", test::Text("[Options]\r\n"));
        // The program keeps its site list under this name.
        if (withSites) test::WriteFile(DestPath / "sites.ini", kUserSites);
    }

    // The Windows-style path of a destination file, as it appears in log lines.
    std::string In(const std::string& name) const { return Dest + "\\" + name; }
};

// The files in a folder, sorted.
std::vector<std::string> Listing(const fsys::path& dir) {
    // A missing folder yields an empty list, so a Backup folder never made compares equal to {}.
    // Only regular files count, so the Backup subfolder is not listed in the destination.
    std::vector<std::string> names;
    if (fsys::exists(dir))
        for (const auto& e : fsys::directory_iterator(dir))
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
    // The sort is by bytes, so upper-case names precede lower-case ones ("README.TXT" before
    // "kelpftp.ini"); the expected lists are sorted the same way.
    std::sort(names.begin(), names.end());
    return names;
}

// With the defaults (reply Yes, all shortcuts, the ftp handler, both HKCR keys present), the
// journal without progress must match exactly.
TEST(InstallRun, StepsQuestionsAndLogLinesInOrder) {
    Installation x;
    x.Run();
    const std::string d = x.Dest + "\\";
    const std::string exe = d + "KelpFTP.exe";
    // The status is set before the display opens. The empty "ui file " follows the expansion. The
    // HKCR values come before the one RegKey line. The three CreateFile lines come after "ui
    // close", and FilesPerCase shows those files are not made.
    const Journal want = {
        "ui status Copying Files",
        "ui open",
        "log *** Install started: T1",
        "log AppName: KelpFTP",
        "ui messages",  // once before the expansion
        "ui file KelpFTP.exe",
        "log Copy: " + d + "KelpFTP.exe",
        "ui file KelpFTP.hlp",
        "log Copy: " + d + "KelpFTP.hlp",
        "ui file README.TXT",
        "log Copy: " + d + "README.TXT",
        "ui file SITES.INI",
        "log Copy: " + d + "SITES.INI",
        "ui file vezavu.exe",  // shown, not logged
        "ui file whatsnew.txt",
        "log Copy: " + d + "whatsnew.txt",
        "ui file ",
        "ui status Creating Registry Entries...",
        "ui messages",
        "reg HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KelpFTP [DisplayName]=KelpFTP",
        "reg HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KelpFTP [UninstallString]=\"" +
            x.Request.WindowsDir + "vezavu.exe\" " + d + "install.log",
        "reg HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\KelpFTP.exe []=" + exe,
        "reg HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\KelpFTP.exe [Path]=" + x.Dest,
        "reg HKCR\\ftp\\DefaultIcon []=" + exe + ",0",
        "reg HKCR\\ftp\\shell\\open\\command []=\"" + exe + "\" \"%1\"",
        "log RegKey: ftp\\shell\\open\\command",
        "ask Create shortcuts on the Desktop and Programs menu ?",
        "shortcut Programs",
        "log CreateFile: C:\\Users\\anna\\Programs\\KelpFTP.lnk",
        "shortcut SendTo",
        "log CreateFile: C:\\Users\\anna\\SendTo\\KelpFTP.lnk",
        "shortcut Desktop",
        "log CreateFile: C:\\Users\\anna\\Desktop\\KelpFTP.lnk",
        "ui close",
        "log CreateFile: " + d + "kelpftp.ini",
        "log CreateFile: " + d + "kelpftp.log",
        "log CreateFile: " + d + "sites.ini",
        "log *** Install Completed: T2",
        "log closed",
    };
    // Only percent reports and the pumping right after them are removed, so both remaining "ui
    // messages" entries must be where listed.
    EXPECT_EQ(test::WithoutProgress(x.Events), want);
    EXPECT_EQ(x.System.LogPath, d + "install.log");
    // Every shortcut record has the form "file -> target", and each target must be the installed
    // program.
    for (const auto& s : x.System.ShortcutFiles) EXPECT_NE(s.find(" -> " + exe), std::string::npos) << s;
}

TEST(InstallRun, EveryProgressReportLetsMessagesThrough) {
    Installation x;
    x.Run();
    int reports = 0;
    for (size_t i = 0; i < x.Events.size(); ++i) {
        if (x.Events[i].rfind("ui percent ", 0) != 0) continue;
        ++reports;
        // 11 is the length of "ui percent ", so substr leaves the number.
        const int percent = std::stoi(x.Events[i].substr(11));
        EXPECT_TRUE(percent >= 0 && percent <= 100) << x.Events[i];
        // Stops the test if a report is the journal's last entry, where reading i + 1 would run
        // past the end.
        ASSERT_LT(i + 1, x.Events.size());
        EXPECT_EQ(x.Events[i + 1], "ui messages") << "after report " << reports;
    }
    EXPECT_GT(reports, 1) << "the program's 100000 bytes report progress as they are written";
}

// The log line by line, without its start and end lines, for the choices a user and
// the configuration make.
TEST(InstallRun, LogLinesPerCase) {
    // The pieces end in the same "|" that joins the collected lines. The destination prefix is
    // stripped, so "Copy: KelpFTP.exe" stands for the full path.
    const std::string copies = "Copy: KelpFTP.exe|Copy: KelpFTP.hlp|Copy: README.TXT|Copy: SITES.INI|Copy: whatsnew.txt|";
    const std::string links = "CreateFile: C:\\Users\\anna\\Programs\\KelpFTP.lnk|"
                              "CreateFile: C:\\Users\\anna\\SendTo\\KelpFTP.lnk|"
                              "CreateFile: C:\\Users\\anna\\Desktop\\KelpFTP.lnk|";
    const std::string ftpKey = "RegKey: ftp\\shell\\open\\command|";
    const std::string made = "CreateFile: kelpftp.ini|CreateFile: kelpftp.log|CreateFile: sites.ini|";
    struct Case {
        const char* what;
        bool sitesBefore;
        Answer answer;
        ShortcutChoice shortcuts;
        bool ftpHandler;
        bool ftpKeysExist;
        std::string lines;  // after AppName, "|"-separated, the destination's prefix left out
    };
    // Answer::None is expected to behave like Yes. Without the ftp handler, the last key logged is
    // App Paths. With the HKCR keys missing, no ftp value is written, yet the RegKey line still
    // names the command key.
    const Case cases[] = {
        {"the built configuration", false, Answer::Yes, {true, true, true}, true, true,
         copies + ftpKey + links + made},
        {"an existing site list is neither copied nor logged as copied", true, Answer::Yes, {true, true, true}, true,
         true,
         "Copy: KelpFTP.exe|Copy: KelpFTP.hlp|Copy: README.TXT|Copy: whatsnew.txt|" + ftpKey + links + made},
        {"No to the shortcut question: no shortcut lines", false, Answer::No, {true, true, true}, true, true,
         copies + ftpKey + made},
        {"no answer (after a cancel) goes on with the shortcuts", false, Answer::None, {true, true, true}, true, true,
         copies + ftpKey + links + made},
        {"only Send To", false, Answer::Yes, {false, true, false}, true, true,
         copies + ftpKey + "CreateFile: C:\\Users\\anna\\SendTo\\KelpFTP.lnk|" + made},
        {"no shortcuts configured", false, Answer::Yes, {false, false, false}, true, true, copies + ftpKey + made},
        {"no ftp handler asked for: the App Paths key is the last", false, Answer::Yes, {true, true, true}, false,
         true, copies + "RegKey: Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\KelpFTP.exe|" + links + made},
        {"no ftp handler on the system: the key is named all the same", false, Answer::Yes, {true, true, true}, true,
         false, copies + ftpKey + links + made},
    };
    for (const auto& c : cases) {
        Installation x;
        if (c.sitesBefore) test::WriteFile(x.DestPath / "sites.ini", kUserSites);
        x.Ui.Reply = c.answer;
        x.Request.Shortcuts = c.shortcuts;
        x.Request.RegisterFtpHandler = c.ftpHandler;
        // FakeRegistry finds a ClassesRoot key only in this set, so clearing it makes both ftp
        // keys fail to open.
        if (!c.ftpKeysExist) x.System.ClassesKeys.clear();
        x.Run();

        std::string got;
        const std::string prefix = x.Dest + "\\";
        // The line is a copy, so erasing the prefix leaves LogLines intact. The "***" start and
        // end lines are checked separately below, and only the first occurrence of the prefix is
        // removed.
        for (std::string line : x.System.LogLines) {
            if (line.rfind("***", 0) == 0) continue;
            if (const size_t at = line.find(prefix); at != std::string::npos) line.erase(at, prefix.size());
            got += line + "|";
        }
        EXPECT_EQ(got, "AppName: KelpFTP|" + c.lines) << c.what;
        ASSERT_GE(x.System.LogLines.size(), 2u) << c.what;
        EXPECT_EQ(x.System.LogLines.front(), "*** Install started: T1") << c.what;
        EXPECT_EQ(x.System.LogLines.back(), "*** Install Completed: T2") << c.what;
        EXPECT_TRUE(x.System.LogClosed) << c.what;
        // The question is put whatever the shortcut set holds.
        EXPECT_EQ(std::count(x.Events.begin(), x.Events.end(), "ask " + std::string(kShortcutQuestion)), 1)
            << c.what;
        // The DefaultIcon value must exist only when the handler is asked for and its key is on
        // the system.
        EXPECT_EQ(x.System.Registry.count("HKCR\\ftp\\DefaultIcon []"), c.ftpHandler && c.ftpKeysExist ? 1u : 0u)
            << c.what;
    }
}

// What lies where afterwards: the payload in the destination, the uninstaller in
// the Windows folder, replaced files in Backup when asked, the user's site list untouched.
TEST(InstallRun, FilesPerCase) {
    struct Case {
        const char* what;
        bool earlier;
        bool sites;
        bool backup;
        bool backupFolder;  // the wizard makes it on a Yes; without it every move fails
        std::vector<std::string> backedUp;
    };
    // Every file an earlier installation holds except SITES.INI, which LayEarlierInstallation
    // never writes under that name.
    const std::vector<std::string> replaced = {"KelpFTP.exe", "KelpFTP.hlp", "README.TXT", "vezavu.exe",
                                               "whatsnew.txt"};
    // The last case must still complete: RunCatching returns "", nothing lands in Backup, and the
    // new files replace the old.
    const Case cases[] = {
        {"fresh destination", false, false, false, false, {}},
        {"fresh destination, backup asked for", false, false, true, true, {}},
        {"earlier installation, no backup: overwritten, nothing moved", true, true, false, false, {}},
        {"earlier installation, backup: every replaced file moved, the old uninstaller too", true, true, true, true,
         replaced},
        {"earlier installation without a site list, backup: the payload's site list installed", true, false, true,
         true, replaced},
        {"backup folder missing: the moves fail silently and the files are overwritten", true, true, true, false, {}},
    };
    for (const auto& c : cases) {
        Installation x;
        if (c.earlier) x.LayEarlierInstallation(c.sites);
        // The test makes the Backup folder itself, where the wizard would on a Yes.
        if (c.backupFolder) fsys::create_directory(x.DestPath / "Backup");
        x.Request.Backup = c.backup;
        ASSERT_EQ(x.RunCatching(), "") << c.what;

        // The four payload files are always expected. The payload's vezavu.exe goes to the Windows
        // folder, never here.
        std::vector<std::string> dest = {"KelpFTP.exe", "KelpFTP.hlp", "README.TXT", "whatsnew.txt"};
        if (c.earlier) dest.push_back("kelpftp.ini");
        // An existing sites.ini keeps the payload's SITES.INI out. Listing keeps the case, so the
        // name shows which file is present.
        if (c.sites) dest.push_back("sites.ini");
        else dest.push_back("SITES.INI");
        // The old uninstaller stays in the destination unless it was moved away.
        if (c.earlier && std::find(c.backedUp.begin(), c.backedUp.end(), "vezavu.exe") == c.backedUp.end())
            dest.push_back("vezavu.exe");
        std::sort(dest.begin(), dest.end());
        EXPECT_EQ(Listing(x.DestPath), dest) << c.what;
        // In every case the Windows folder holds exactly one file: the new uninstaller.
        EXPECT_EQ(Listing(x.WindowsPath), std::vector<std::string>{"vezavu.exe"}) << c.what;
        EXPECT_EQ(test::ReadFile(x.WindowsPath / "vezavu.exe"), NewContent("vezavu.exe")) << c.what;

        for (const char* name : {"KelpFTP.exe", "KelpFTP.hlp", "README.TXT", "whatsnew.txt"})
            EXPECT_EQ(test::ReadFile(x.DestPath / name), NewContent(name)) << c.what << ": " << name;
        if (c.sites) EXPECT_EQ(test::ReadFile(x.DestPath / "sites.ini"), kUserSites) << c.what;
        else EXPECT_EQ(test::ReadFile(x.DestPath / "SITES.INI"), NewContent("SITES.INI")) << c.what;

        auto backedUp = c.backedUp;
        std::sort(backedUp.begin(), backedUp.end());
        EXPECT_EQ(Listing(x.DestPath / "Backup"), backedUp) << c.what;
        // Old content in Backup shows each file was moved before its replacement was written.
        for (const auto& name : backedUp)
            EXPECT_EQ(test::ReadFile(x.DestPath / "Backup" / name), OldContent(name)) << c.what << ": " << name;
    }
}

TEST(InstallRun, UninstallerGoesToTheWindowsFolderWhateverItsCase) {
    // The uninstaller is expected to be recognized whatever its case, and to land under the name
    // the archive gives it.
    for (const std::string name : {"vezavu.exe", "VEZAVU.EXE", "Vezavu.Exe"}) {
        Installation x;
        x.Payload = test::BuildArchive(PayloadEntries(name));
        x.Run();
        EXPECT_EQ(Listing(x.WindowsPath), std::vector<std::string>{name});
        EXPECT_FALSE(fsys::exists(x.DestPath / name)) << name;
        const Journal j = test::WithoutProgress(x.Events);
        const auto shown = std::find(j.begin(), j.end(), "ui file " + name);
        ASSERT_NE(shown, j.end()) << name;
        // The entry right after the uninstaller's must be the next file's, so no log line came
        // between them; whatsnew.txt follows it in kPayloadNames.
        EXPECT_EQ(*(shown + 1), "ui file whatsnew.txt") << name << " has no log line";
        for (const auto& line : x.System.LogLines)
            EXPECT_EQ(line.find(name), std::string::npos) << line;
    }
}

// An error stops the run where it occurs: the steps after it are not done, the
// log has no closing line, and the progress display stays up.
TEST(InstallRun, StopsWhereAnErrorOccurs) {
    // lastLogLine may hold "<dest>", which is replaced with the destination and a backslash before
    // comparing.
    struct Case {
        const char* what;
        std::function<void(Installation&)> arrange;
        std::string message;             // its beginning
        std::optional<std::string> lastLogLine;  // none: no log at all
        std::vector<std::string> files;  // in the destination afterwards
    };
    const std::vector<std::string> none;
    const std::vector<std::string> all = {"KelpFTP.exe", "KelpFTP.hlp", "README.TXT", "SITES.INI", "whatsnew.txt"};
    // On a full disk, README.TXT's log line raises before its file is written, so only the first
    // two files land. A missing payload leaves AppName as the last line: the log is begun before
    // the payload is opened.
    const Case cases[] = {
        {"the log cannot be created", [](Installation& x) { x.System.RefuseLog = true; }, "Cannot create file ",
         std::nullopt, none},
        {"the payload is missing",
         [](Installation& x) { x.Request.OpenPayload = []() -> std::unique_ptr<Stream> {
             throw EResNotFound("Resource data not found"); }; },
         "Resource data not found", "AppName: KelpFTP", none},
        {"the disk fills up at README.TXT's log line",
         [](Installation& x) { x.System.RefuseLogLinesFrom = "Copy: " + x.In("README.TXT"); }, "Cannot write to ",
         "Copy: " + std::string("<dest>") + "KelpFTP.hlp", {"KelpFTP.exe", "KelpFTP.hlp"}},
        {"the uninstall key can be neither opened nor created",
         [](Installation& x) {
             // Refusing the uninstall key makes the first write, DisplayName, throw after every
             // file is in place.
             x.System.RefusedKeys.insert("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KelpFTP");
         },
         "Failed to set data for 'DisplayName'", "Copy: <dest>whatsnew.txt", all},
        {"the App Paths key can be neither opened nor created",
         [](Installation& x) {
             // The App Paths default value has an empty name, hence the quoted empty name in the
             // message.
             x.System.RefusedKeys.insert("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\KelpFTP.exe");
         },
         "Failed to set data for ''", "Copy: <dest>whatsnew.txt", all},
        {"the Desktop folder cannot be found", [](Installation& x) { x.System.FailingShortcutFolder = "Desktop"; },
         "Special folder Desktop not found", "CreateFile: C:\\Users\\anna\\SendTo\\KelpFTP.lnk", all},
    };
    for (const auto& c : cases) {
        Installation x;
        c.arrange(x);
        const std::string message = x.RunCatching();
        // rfind at position 0 is a prefix test: the message must begin with the expected text.
        EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.what << ": " << message;
        if (c.lastLogLine) {
            std::string last = *c.lastLogLine;
            // 6 is the length of "<dest>".
            if (const size_t at = last.find("<dest>"); at != std::string::npos) last.replace(at, 6, x.Dest + "\\");
            ASSERT_FALSE(x.System.LogLines.empty()) << c.what;
            EXPECT_EQ(x.System.LogLines.back(), last) << c.what;
        } else {
            EXPECT_TRUE(x.System.LogLines.empty()) << c.what;
        }
        // An error leaves the log without its closing step and the display without "ui close".
        EXPECT_FALSE(x.System.LogClosed) << c.what;
        EXPECT_EQ(std::count(x.Events.begin(), x.Events.end(), "ui close"), 0) << c.what;
        // c.files is listed in the byte order that Listing sorts into.
        EXPECT_EQ(Listing(x.DestPath), c.files) << c.what;
    }
}

// A failed key stops the run before the shortcut question; what was written stays.
TEST(InstallRun, RegistryFailureLeavesWhatWasWritten) {
    // The uninstall key is written before App Paths fails, and its values must remain.
    Installation x;
    x.System.RefusedKeys.insert("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\KelpFTP.exe");
    EXPECT_NE(x.RunCatching(), "");
    EXPECT_EQ(x.System.Registry.count("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\KelpFTP [DisplayName]"),
              1u);
    EXPECT_EQ(std::count_if(x.Events.begin(), x.Events.end(), [](const std::string& e) { return e.rfind("ask", 0) == 0; }),
              0);
    EXPECT_TRUE(x.System.ShortcutFiles.empty());
}

// The archive component's events are the run's only while it runs.
TEST(InstallRun, GivesTheArchiverEventsBack) {
    // One completed run and one failed run, in which the first Copy line raises.
    for (bool fail : {false, true}) {
        Installation x;
        int checks = 0, reports = 0;
        // These handlers count their calls; the run must put its own in their place, so none of
        // them count during the run.
        x.Archiver.OnCheckFile = [&](std::string&, TCProcessMode) { ++checks; };
        x.Archiver.OnShowProgress = [&](int32_t&) { ++reports; };
        if (fail) x.System.RefuseLogLinesFrom = "Copy: ";
        x.RunCatching();
        EXPECT_EQ(checks + reports, 0) << "the run's own handlers were used";
        std::string path = "x";
        int32_t percent = 0;
        // After either run, the test's handlers must be back: calling each once must count exactly
        // once.
        ASSERT_TRUE(x.Archiver.OnCheckFile && x.Archiver.OnShowProgress);
        x.Archiver.OnCheckFile(path, cmExpand);
        x.Archiver.OnShowProgress(percent);
        EXPECT_EQ(checks, 1) << (fail ? "after an error" : "after the run");
        EXPECT_EQ(reports, 1) << (fail ? "after an error" : "after the run");
    }
}

}  // namespace
}  // namespace kelp
