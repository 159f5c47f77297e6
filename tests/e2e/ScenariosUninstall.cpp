// Removal of a real installation: the default install, then the uninstaller
// started the way Windows starts it from the uninstall key. What the prefix looks
// like afterwards, compared with before the installation, is the harness's check.
#include <vector>

#include "Checks.h"
#include "Driver.h"
#include "Scenario.h"
#include "Wizard.h"

namespace e2e {

namespace {

const char* const kShortcutFolders[] = {"Programs", "SendTo", "Desktop"};

// Gone in every registry view, so a key left in the other one cannot hide.
bool KeyGone(const std::string& key) {
    for (REGSAM view : {REGSAM(0), REGSAM(KEY_WOW64_32KEY), REGSAM(KEY_WOW64_64KEY)})
        if (RegKeyExists(HKEY_LOCAL_MACHINE, key, view)) return false;
    return true;
}

// The installer's process, so the uninstaller starts only once it has ended, as
// it would when the user goes from the finish page to "Add or remove programs".
class Installer {
public:
    Installer() {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(WaitTopWindow("TfrmMain"), &pid);
        handle_.Reset(::OpenProcess(SYNCHRONIZE, FALSE, pid));
        Check(handle_.Valid(), "installer process opened");
    }
    void WaitEnd() const {
        WaitFor([&] { return ::WaitForSingleObject(handle_.Get(), 0) == WAIT_OBJECT_0; }, "installer ended");
    }

private:
    sys::UniqueHandle handle_;
};

void Uninstall(const std::string&) {
    Installer setup;
    const std::string dest = InstallWithDefaults();
    setup.WaitEnd();
    CheckEq(dest, DefaultDestination(), "default destination");
    Check(DirectoryExists(dest) && FileExists(dest + "\\KelpFTP.exe"), "installed");
    // Everything that names the destination follows where Program Files is.
    std::vector<std::string> shortcutLines;
    for (const char* folder : kShortcutFolders) {
        const std::string lnk = ShellFolder(folder) + "\\KelpFTP.lnk";
        auto link = ReadShortcut(lnk);
        Check(link.has_value(), std::string("shortcut in ") + folder);
        CheckEq(link->Target, dest + "\\KelpFTP.exe", std::string(folder) + " shortcut target");
        shortcutLines.push_back("CreateFile: " + lnk);
    }
    CheckCompletedLog(dest, shortcutLines);
    CheckEq(RegString(HKEY_LOCAL_MACHINE, kAppPathsKey, "").value_or(""), dest + "\\KelpFTP.exe", "App Paths");
    CheckEq(RegString(HKEY_LOCAL_MACHINE, kAppPathsKey, "Path").value_or(""), dest, "App Paths Path");
    CheckEq(RegString(HKEY_CLASSES_ROOT, "ftp\\shell\\open\\command", "").value_or(""),
            "\"" + dest + "\\KelpFTP.exe\" \"%1\"", "ftp protocol handler");

    // As "Add or remove programs" does: the stored command line, started as it is.
    auto command = RegString(HKEY_LOCAL_MACHINE, kUninstallKey, "UninstallString");
    Check(command.has_value(), "UninstallString readable");
    const std::string uninstaller = WindowsDir() + "\\vezavu.exe";
    CheckEq(*command, "\"" + uninstaller + "\" " + dest + "\\install.log", "UninstallString");
    Process vezavu(*command);

    Question q = WaitQuestion("Confirm");
    CheckEq(q.Text, "Are you sure you want to remove KelpFTP and all of its components?", "uninstall question");
    CheckEq(q.ButtonCaptions(), "&Yes then &No", "buttons");
    Screenshot("20-uninstall-question");
    Answer(q, "&Yes");

    Question summary = WaitQuestion("KelpFTP Uninstall");
    const std::string& text = summary.Text;
    Screenshot("21-uninstall-summary");
    Check(text.rfind("KelpFTP was removed from your computer.", 0) == 0, "complete removal reported: " + text);
    // The program makes kelpftp.ini and kelpftp.log when it first runs; it never ran.
    for (const char* name : {"KelpFTP.exe", "KelpFTP.hlp", "README.TXT", "SITES.INI", "whatsnew.txt", "install.log",
                             "Backup"})
        Check(text.find("\r\n  " + dest + "\\" + name + "\r\n") != std::string::npos,
              std::string("summary lists ") + name);
    Check(text.find("\r\n  " + dest + "\r\n") != std::string::npos, "summary lists the destination");
    for (const char* folder : kShortcutFolders)
        Check(text.find("\r\n  " + ShellFolder(folder) + "\\KelpFTP.lnk") != std::string::npos,
              std::string("summary lists the shortcut in ") + folder);
    for (const std::string& key : {kUninstallKey, kAppPathsKey})
        Check(text.find("\r\n  HKEY_LOCAL_MACHINE\\" + key) != std::string::npos, "summary lists " + key);
    Check(text.find("Left in place:") == std::string::npos && text.find("Not removed") == std::string::npos,
          "nothing left or refused");
    Check(text.find("The uninstaller itself (" + uninstaller + ") is removed when Windows restarts.") !=
              std::string::npos,
          "summary tells the uninstaller goes at restart");
    Check(text.find("The ftp protocol handler still starts the removed program (\"" + dest +
                    "\\KelpFTP.exe\" \"%1\").") != std::string::npos,
          "summary tells the ftp handler still starts the program");
    CheckEq(TextOf(summary.Buttons.at(0)), "OK", "summary button");
    Answer(summary, "OK");
    CheckEq(std::to_string(vezavu.WaitExit("uninstaller")), "0", "uninstaller exit code");

    Check(!DirectoryExists(dest), "destination removed");
    for (const char* folder : kShortcutFolders)
        Check(!FileExists(ShellFolder(folder) + "\\KelpFTP.lnk"), std::string("shortcut in ") + folder + " removed");
    Check(KeyGone(kUninstallKey), "uninstall key removed");
    Check(KeyGone(kAppPathsKey), "App Paths key removed");
}

// The prefix is snapshotted before the installer starts; afterwards every
// difference to it must be one the harness expects, with its reason.
const ScenarioRegistration kScenarios[] = {
    ScenarioRegistration({.Name = "uninstall", .Walk = Uninstall, .Prepare = {"snapshot_before"},
                          .Verify = {"check_uninstall_snapshot"}}),
    // The same on a localised Windows whose Program Files folder is C:\Programme,
    // in both registry views; the snapshot includes that.
    ScenarioRegistration({.Name = "programme", .Walk = Uninstall,
                          .Prepare = {"make_folder 'C:\\Programme'",
                                      "program_files_dir 'C:\\Programme' /reg:32 /reg:64", "snapshot_before"},
                          .Verify = {"check_uninstall_snapshot"}}),
};

}  // namespace

}  // namespace e2e
