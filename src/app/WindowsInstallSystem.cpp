/*
 * Carries out the installation run's system effects on Windows through thin adapters. The log sink
 * forwards each line and the close to an install log writer, the registry writer forwards to a
 * TRegistry with the two roots mapped to HKEY_LOCAL_MACHINE or HKEY_CLASSES_ROOT, and shortcuts
 * are made by the wizard's link object.
 */
#include "app/WindowsInstallSystem.h"

#include "app/InstallLog.h"
#include "win/Registry.h"

namespace kelp {

namespace {

class LogFile : public InstallLogSink {
public:
    explicit LogFile(const std::string& path) : writer_(path) {}
    void WriteLine(const std::string& line) override { writer_.WriteLine(line); }
    void Close() override { writer_.Close(); }

private:
    InstallLogWriter writer_;
};

// Any root other than LocalMachine maps to HKEY_CLASSES_ROOT.
HKEY RootKey(RegistryRoot root) { return root == RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CLASSES_ROOT; }

class Registry : public RegistryWriter {
public:
    explicit Registry(RegistryRoot root) : reg_(RootKey(root)) {}
    void SetRoot(RegistryRoot root) override { reg_.SetRootKey(RootKey(root)); }
    bool OpenKey(const std::string& key, bool create) override { return reg_.OpenKey(key, create); }
    void WriteString(const std::string& name, const std::string& value) override { reg_.WriteString(name, value); }
    void CloseKey() override { reg_.CloseKey(); }

private:
    TRegistry reg_;
};

}  // namespace

std::unique_ptr<InstallLogSink> WindowsInstallSystem::CreateLog(const std::string& path) {
    return std::make_unique<LogFile>(path);
}

// The time text comes from LogDateTimeNow.
std::string WindowsInstallSystem::LogTime() { return LogDateTimeNow(); }

std::unique_ptr<RegistryWriter> WindowsInstallSystem::OpenRegistry(RegistryRoot root) {
    return std::make_unique<Registry>(root);
}

// Each call overwrites the shared link's description, target and folder, while the options set by
// the wizard stay; the path that CreateLink returns goes back to the run.
std::string WindowsInstallSystem::CreateShortcut(const ShortcutRequest& shortcut) {
    shortcut_.Description = shortcut.Description;
    shortcut_.FileName = shortcut.Target;
    shortcut_.LinkFolder = shortcut.Folder;
    return shortcut_.CreateLink();
}

}  // namespace kelp
