/*
 * Deletes the HKLM keys an installation made, but only after reading a value in each key and
 * finding it points back at this installation. It also reports whether the ftp protocol handler
 * still starts the program, without writing anything there. RemoveUninstallKey and
 * RemoveAppPathsKey each hand an ownership test to RemoveOwnedKey. That function runs
 * RemoveOwnedKeyIn for each view in kInstallerViews and keeps the most telling result.
 * RemoveOwnedKeyIn checks in a fixed order: that the key exists, that it is ours, that it has no
 * subkeys, and only then deletes it.
 */
#include "RegistryCleanup.h"

#include <windows.h>

#include <functional>

#include "CommandLine.h"
#include "PathName.h"
#include "RegistryRead.h"
#include "sys/SystemError.h"

namespace kelp {

namespace {

// A key gone by the time of the delete counts as Missing, not Left, so a key already removed in
// the other view is no failure.
RemoveResult RemoveOwnedKeyIn(REGSAM view, const std::string& key, const std::string& valueName,
                               const std::function<bool(const std::string&)>& owned, const std::string& notOurs) {
    if (!RegKeyExists(HKEY_LOCAL_MACHINE, key, view)) return {RemoveOutcome::Missing, ""};
    // A key without the value cannot be told apart; the log names it, so it goes.
    if (auto value = RegReadString(HKEY_LOCAL_MACHINE, key, valueName, view); value && !owned(*value))
        return {RemoveOutcome::Left, notOurs};
    if (RegSubkeyCount(HKEY_LOCAL_MACHINE, key, view) > 0)
        return {RemoveOutcome::Left, "it holds keys the installation did not make"};
    LONG rc = ::RegDeleteKeyExA(HKEY_LOCAL_MACHINE, key.c_str(), view, 0);
    if (rc == ERROR_SUCCESS) return {RemoveOutcome::Removed, ""};
    if (rc == ERROR_FILE_NOT_FOUND) return {RemoveOutcome::Missing, ""};
    std::string why = sys::SystemErrorText(static_cast<DWORD>(rc));
    // Only access denial gets the extra hint; other errors carry just the system's text.
    if (rc == ERROR_ACCESS_DENIED) why += " Removing it needs administrator rights.";
    return {RemoveOutcome::Left, why};
}

// Looked for in both views: which one holds the key depends on the installer's
// build, and a key shared by the views is gone after the first.
RemoveResult RemoveOwnedKey(const std::string& key, const std::string& valueName,
                             const std::function<bool(const std::string&)>& owned, const std::string& notOurs) {
    RemoveResult result{RemoveOutcome::Missing, ""};
    for (REGSAM view : kInstallerViews) {
        RemoveResult r = RemoveOwnedKeyIn(view, key, valueName, owned, notOurs);
        // A Left in any view wins; otherwise the first result that is not Missing is kept. For
        // example, Removed then Missing yields Removed, and Missing then Left yields Left.
        if (r.Outcome == RemoveOutcome::Left || result.Outcome == RemoveOutcome::Missing) result = r;
    }
    return result;
}

// A path that cannot be normalised compares unequal, so an unreadable value counts as not ours
// instead of stopping the run.
bool SameNormalised(const std::string& a, const std::string& b) {
    try {
        return SamePath(NormalisePath(a), NormalisePath(b));
    } catch (const std::exception&) {
        return false;
    }
}

// The installer writes the program path unquoted, followed by " %1".
bool StartsProgram(const std::string& command, const std::string& programPath) {
    std::string program = command;
    // A quoted command ends at its closing quote, or runs to the end when there is none. An
    // unquoted one is cut just after the first match of the program's file name, found through
    // PathKey, so C:\K\KelpFTP.exe %1 becomes C:\K\KelpFTP.exe.
    if (!program.empty() && program.front() == '"') {
        size_t close = program.find('"', 1);
        program = program.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    } else {
        std::string key = PathKey(program), exe = PathKey(FileNamePart(programPath));
        size_t at = key.find(exe);
        if (at != std::string::npos) program = program.substr(0, at + exe.size());
    }
    return SameNormalised(program, programPath);
}

}  // namespace

RemoveResult RemoveUninstallKey(const std::string& key, const std::string& logPath,
                                 const std::string& uninstallerPath) {
    return RemoveOwnedKey(
        key, "UninstallString",
        [&](const std::string& command) {
            try {
                // Our own uninstaller path lets an unquoted program path holding blanks be split
                // off; any error while splitting means the key is not ours.
                return SameNormalised(LogPathFromCommandLine(command, uninstallerPath), logPath);
            } catch (const std::exception&) {
                return false;
            }
        },
        "it belongs to another installation of the program");
}

// The default value is compared. With no program path nothing is owned, so a key holding a value
// is left, while a key with no value is still deleted.
RemoveResult RemoveAppPathsKey(const std::string& key, const std::string& programPath) {
    return RemoveOwnedKey(
        key, "", [&](const std::string& target) { return !programPath.empty() && SameNormalised(target, programPath); },
        "it names the program of another installation");
}

std::string FtpHandlerStarting(const std::string& programPath) {
    if (programPath.empty()) return {};
    // Windows shares the protocol keys between its views; Wine keeps two, so both are read.
    for (REGSAM view : {KEY_WOW64_32KEY, KEY_WOW64_64KEY}) {
        auto command = RegReadString(HKEY_CLASSES_ROOT, "ftp\\shell\\open\\command", "", view);
        if (command && StartsProgram(*command, programPath)) return *command;
    }
    return {};
}

}  // namespace kelp
