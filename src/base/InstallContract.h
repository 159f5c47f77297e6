// What Setup.exe and vezavu.exe must agree on: the tags of install.log, the
// registry keys the installer registers and the uninstaller removes, and the
// names of the files and folders both look for. Plain text only, so the host
// tests can use it too.
#pragma once

namespace kelp {

// install.log lines: a tag, then its value; CR LF after each.
inline constexpr const char* kLogStarted = "*** Install started: ";
inline constexpr const char* kLogAppName = "AppName: ";
inline constexpr const char* kLogCopy = "Copy: ";
inline constexpr const char* kLogRegKey = "RegKey: ";
inline constexpr const char* kLogCreateFile = "CreateFile: ";
inline constexpr const char* kLogCompleted = "*** Install Completed: ";

// The log's name in the destination folder.
inline constexpr const char* kInstallLogName = "install.log";

// Registry roots under HKEY_LOCAL_MACHINE; the product or program name follows.
inline constexpr const char* kUninstallRoot = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
inline constexpr const char* kAppPathsRoot = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// The uninstaller, installed into the Windows directory.
inline constexpr const char* kUninstallerName = "vezavu.exe";

// The destination's folder for the files an installation replaced.
inline constexpr const char* kBackupFolder = "Backup";

}  // namespace kelp
