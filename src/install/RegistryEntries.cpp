#include "install/RegistryEntries.h"

#include "base/Exception.h"
#include "base/InstallContract.h"

namespace kelp {

namespace {

// Command lines quote the program's path: with blanks in it, Windows would
// otherwise try "C:\Program.exe" first.
std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// Writes into a key that must already exist; any failure is passed over.
void WriteIntoExisting(RegistryWriter& reg, const std::string& key, const std::string& value) {
    try {
        if (reg.OpenKey(key, false)) reg.WriteString("", value);
    } catch (const Exception&) {
    }
    reg.CloseKey();
}

}  // namespace

void CreateRegistryEntries(const InstallRequest& request, InstallSystem& system, InstallLogSink& log) {
    const std::string installDir = request.InstallDir();
    const std::string exePath = installDir + request.ExeName;
    std::string lastKey;
    {
        auto reg = system.OpenRegistry(RegistryRoot::LocalMachine);
        lastKey = kUninstallRoot + request.ProgramName;
        reg->OpenKey(lastKey, true);
        reg->WriteString("DisplayName", request.ProgramName);
        // The uninstaller takes everything after its own path as the log's path.
        reg->WriteString("UninstallString",
                         Quoted(request.WindowsDir + kUninstallerName) + " " + installDir + kInstallLogName);
        reg->CloseKey();

        lastKey = kAppPathsRoot + request.ExeName;
        reg->OpenKey(lastKey, true);
        reg->WriteString("", exePath);
        reg->WriteString("Path", installDir.substr(0, installDir.size() - 1));
        reg->CloseKey();

        if (request.RegisterFtpHandler) {
            reg->SetRoot(RegistryRoot::ClassesRoot);
            lastKey = "ftp\\DefaultIcon";
            WriteIntoExisting(*reg, lastKey, exePath + ",0");
            lastKey = "ftp\\shell\\open\\command";
            WriteIntoExisting(*reg, lastKey, Quoted(exePath) + " \"%1\"");
        }
    }
    log.WriteLine(kLogRegKey + lastKey);
}

}  // namespace kelp
