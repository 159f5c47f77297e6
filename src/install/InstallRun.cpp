#include "install/InstallRun.h"

#include <utility>

#include "archive/FileSystem.h"
#include "base/FilePath.h"
#include "base/InstallContract.h"
#include "base/StringList.h"
#include "install/RegistryEntries.h"
#include "install/ShortcutSet.h"

namespace kelp {

namespace {

// Lends the archive component's two events to the run, and gives the caller's
// back however the run ends.
class LentEvents {
public:
    LentEvents(TArchiver& archiver, TFilenameCheckEvent checkFile, TShowProgressEvent showProgress)
        : archiver_(archiver),
          checkFile_(std::exchange(archiver.OnCheckFile, std::move(checkFile))),
          showProgress_(std::exchange(archiver.OnShowProgress, std::move(showProgress))) {}
    ~LentEvents() {
        archiver_.OnCheckFile = std::move(checkFile_);
        archiver_.OnShowProgress = std::move(showProgress_);
    }
    LentEvents(const LentEvents&) = delete;
    LentEvents& operator=(const LentEvents&) = delete;

private:
    TArchiver& archiver_;
    TFilenameCheckEvent checkFile_;
    TShowProgressEvent showProgress_;
};

class Run {
public:
    Run(const InstallRequest& request, InstallUi& ui, InstallSystem& system)
        : request_(request), ui_(ui), system_(system), installDir_(request.InstallDir()) {}

    void Perform(TArchiver& archiver) {
        ui_.SetStatus("Copying Files");
        ui_.Open();

        const std::string backupDir = request_.Destination + "\\" + kBackupFolder + "\\";
        log_ = system_.CreateLog(installDir_ + kInstallLogName);
        log_->WriteLine(kLogStarted + system_.LogTime());
        log_->WriteLine(kLogAppName + request_.ProgramName);

        archiver.SetTargetPath(request_.Destination);
        TStringList entries;
        archiver.ListArchiveEntries(*request_.OpenPayload(), entries);
        KeepSitesAndBackUp(entries, backupDir);

        {
            LentEvents events(
                archiver, [this](std::string& path, TCProcessMode) { CheckFile(path); },
                [this](int32_t& percent) { ShowProgress(percent); });
            auto payload = request_.OpenPayload();
            ui_.LetMessagesThrough();
            archiver.ExpandArchiveEntries(*payload, &entries);
        }

        ui_.SetFileName("");
        ui_.SetStatus("Creating Registry Entries...");
        ui_.LetMessagesThrough();

        CreateRegistryEntries(request_, system_, *log_);
        if (ui_.Confirm(kShortcutQuestion) != Answer::No) CreateShortcuts(request_, system_, *log_);

        ui_.Close();

        // Files the program itself makes later, so that the uninstaller removes them too.
        for (const char* made : {"kelpftp.ini", "kelpftp.log", "sites.ini"})
            log_->WriteLine(kLogCreateFile + installDir_ + made);
        log_->WriteLine(kLogCompleted + system_.LogTime());
        log_->Close();
    }

private:
    // A site list the user already has is neither replaced nor backed up; every
    // other file the payload replaces goes into the backup folder when asked.
    // A move that fails leaves the file to be overwritten.
    void KeepSitesAndBackUp(TStringList& entries, const std::string& backupDir) {
        int sitesIndex = -1;
        for (size_t i = 0; i < entries.Count(); ++i) {
            const std::string& name = entries[i];
            if (SameTextAscii(name, "SITES.INI") && fs::IsFile(installDir_ + "sites.ini")) {
                sitesIndex = static_cast<int>(i);
                continue;
            }
            if (request_.Backup && fs::IsFile(installDir_ + name))
                fs::MoveFileReplace(installDir_ + name, backupDir + name);
        }
        if (sitesIndex != -1) entries.Delete(static_cast<size_t>(sitesIndex));
    }

    // Before each file is written: its name on the screen, then its log line;
    // the uninstaller goes to the Windows folder instead, unlogged.
    void CheckFile(std::string& path) {
        const std::string fileName = ExtractFileName(path);
        ui_.SetFileName(fileName);
        if (SameTextAscii(fileName, kUninstallerName)) {
            path = request_.WindowsDir + fileName;
            return;
        }
        log_->WriteLine(kLogCopy + path);
    }

    void ShowProgress(int32_t percent) {
        ui_.SetPercent(percent);
        ui_.LetMessagesThrough();
    }

    const InstallRequest& request_;
    InstallUi& ui_;
    InstallSystem& system_;
    const std::string installDir_;
    std::unique_ptr<InstallLogSink> log_;
};

}  // namespace

void RunInstall(const InstallRequest& request, TArchiver& archiver, InstallUi& ui, InstallSystem& system) {
    Run(request, ui, system).Perform(archiver);
}

}  // namespace kelp
