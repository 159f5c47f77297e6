/*
 * Registers the installed program with Windows and creates its shortcuts, appending what it made
 * to the install log. CreateRegistryEntries writes the uninstall and application-path keys under
 * HKEY_LOCAL_MACHINE and, when ftp handling is configured, points the ftp icon and open-command
 * keys at the program, but only if those keys already exist. Only the last key it touched is
 * logged. CreateShortcuts asks first, then creates each wanted shortcut with one shared link
 * object, changing only its folder between them.
 */
#include "app/Registration.h"

#include "base/InstallContract.h"
#include "win/MessageDlg.h"
#include "win/Registry.h"

namespace kelp {

namespace {

// Command lines quote the program's path: with blanks in it, Windows would
// otherwise try "C:\Program.exe" first.
std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// Writes into a key that must already exist; any failure is passed over.
void WriteIntoExisting(TRegistry& reg, const std::string& key, const std::string& value) {
    try {
        // Opening with create false leaves a missing key missing, so nothing new appears under
        // HKEY_CLASSES_ROOT.
        if (reg.OpenKey(key, false)) reg.WriteString("", value);
    } catch (const Exception&) {
    }
    // CloseKey runs even when the open failed or a write threw.
    reg.CloseKey();
}

}  // namespace

void CreateRegistryEntries(const TSetupControl& config, const std::string& winDir, const std::string& installDir,
                           TInstallLogWriter& log) {
    const std::string exePath = installDir + config.ExeName;
    std::string lastKey;
    {
        TRegistry reg(HKEY_LOCAL_MACHINE);
        lastKey = kUninstallRoot + config.ProgramName;
        // The open result is not checked; the key is created when it is missing.
        reg.OpenKey(lastKey, true);
        reg.WriteString("DisplayName", config.ProgramName);
        // The uninstaller takes everything after its own path as the log's path.
        reg.WriteString("UninstallString", Quoted(winDir + kUninstallerName) + " " + installDir + kInstallLogName);
        reg.CloseKey();

        lastKey = kAppPathsRoot + config.ExeName;
        reg.OpenKey(lastKey, true);
        reg.WriteString("", exePath);
        // installDir must end in a backslash, which is cut off here: "C:\Program Files\Kelp\"
        // becomes "C:\Program Files\Kelp".
        reg.WriteString("Path", installDir.substr(0, installDir.size() - 1));
        reg.CloseKey();

        if (config.RegisterExt) {
            reg.SetRootKey(HKEY_CLASSES_ROOT);
            lastKey = "ftp\\DefaultIcon";
            WriteIntoExisting(reg, lastKey, exePath + ",0");
            lastKey = "ftp\\shell\\open\\command";
            // "%1" is quoted so that an argument with blanks reaches the program as one.
            WriteIntoExisting(reg, lastKey, Quoted(exePath) + " \"%1\"");
        }
    }
    // Written after the registry object is gone; the line names the App Paths key, or the ftp
    // command key when that branch ran.
    log.WriteLine(kLogRegKey + lastKey);
}

void CreateShortcuts(const TSetupControl& config, TLink& shortcut, const std::string& installDir, TInstallLogWriter& log) {
    // Only a No answer returns; any other answer goes on to create the shortcuts.
    if (ConfirmBox("Create shortcuts on the Desktop and Programs menu ?") == mrNo) return;
    shortcut.Description = config.ProgramName;
    shortcut.FileName = installDir + config.ExeName;
    const struct {
        bool wanted;
        const char* folder;
    } set[] = {{config.ShortcutStartMenu, "Programs"}, {config.ShortcutSendTo, "SendTo"}, {config.ShortcutDesktop, "Desktop"}};
    // Each wanted folder reuses the same link with only LinkFolder changed, and logs one line
    // holding the path that CreateLink returns.
    for (const auto& s : set) {
        if (!s.wanted) continue;
        shortcut.LinkFolder = s.folder;
        log.WriteLine(kLogCreateFile + shortcut.CreateLink());
    }
}

}  // namespace kelp
