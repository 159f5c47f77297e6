// The installation run's system effects on Windows: install.log through the log
// writer, the registry through the registry wrapper, shortcuts through the
// wizard's shortcut component.
#pragma once
#include "install/InstallSystem.h"
#include "shell/Link.h"

namespace kelp {

class WindowsInstallSystem : public InstallSystem {
public:
    // `shortcut` keeps its options; each shortcut sets its folder, description and program.
    explicit WindowsInstallSystem(TLink& shortcut) : shortcut_(shortcut) {}

    std::unique_ptr<InstallLogSink> CreateLog(const std::string& path) override;
    std::string LogTime() override;
    std::unique_ptr<RegistryWriter> OpenRegistry(RegistryRoot root) override;
    std::string CreateShortcut(const ShortcutRequest& shortcut) override;

private:
    TLink& shortcut_;
};

}  // namespace kelp
