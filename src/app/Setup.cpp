/*
 * Drives the setup wizard. The constructor builds the controls from the layout table, looks up
 * each named control, wires its events and configures the folder browser, the archiver and the
 * shortcut maker. Next steps through the pages; on the destination page it creates the folder if
 * asked, hides the wizard, asks about backups and runs the installation. When the run returns, the
 * wizard is shown again on the finish page, where Finish starts the chosen programs and ends the
 * application.
 */
#include "app/Setup.h"

#include <utility>

#include "app/CopyDialogUi.h"
#include "app/SetupLayout.h"
#include "app/WindowsInstallSystem.h"
#include "base/InstallContract.h"
#include "install/InstallRun.h"
#include "win/Application.h"
#include "win/FileCtrl.h"
#include "win/MessageDlg.h"

namespace kelp {

TfrmSetup::TfrmSetup(TForm& background, const TSetupControl& config, TfrmCopy& copyDialog, std::string windowsDir)
    : TForm(SetupFormSpec(), &background),
      background_(background),
      config_(config),
      copyDialog_(copyDialog),
      windowsDir_(std::move(windowsDir)) {
    // The lookups below must follow BuildLayout, since the named controls exist only after it;
    // each name must match one in SetupLayout.
    BuildLayout(*this, SetupLayout());
    Gradient1 = Find<TGradient>("Gradient1");
    pnlStart = Find<TPanel>("pnlStart");
    pnlCustom = Find<TPanel>("pnlCustom");
    pnlPath = Find<TPanel>("pnlPath");
    pnlFinish = Find<TPanel>("pnlFinish");
    lblWelcome = Find<TLabel>("lblWelcome");
    lblFinish = Find<TLabel>("lblFinish");
    txtUser = Find<TEdit>("txtUser");
    txtPass = Find<TEdit>("txtPass");
    lblDestPath = Find<TDirLabel>("lblDestPath");
    Button1 = Find<TButton>("Button1");
    chkReadme = Find<TCheckBox>("chkReadme");
    chkRunProgram = Find<TCheckBox>("chkRunProgram");
    btnNext = Find<TButton>("btnNext");
    btnCancel = Find<TButton>("btnCancel");
    // Next is both the default and the first focused control, so Enter moves the wizard on.
    DefaultButton = btnNext;
    ActiveControl = btnNext;

    btnNext->OnClick = [this](TControl* s) { btnNextClick(s); };
    btnCancel->OnClick = [this](TControl* s) { btnCancelClick(s); };
    Button1->OnClick = [this](TControl* s) { Button1Click(s); };
    txtUser->OnChange = [this](TControl* s) { txtUserChange(s); };
    // Both edits share one handler, so Next on the custom page depends on both fields.
    txtPass->OnChange = [this](TControl* s) { txtUserChange(s); };

    Browser.Name = "Browser";
    Browser.CaptionText = "Select Destination Directory";
    Browser.ReadOnly = true;

    Comp.MakeDirectories = true;
    Comp.ExceptionOnFileError = false;  // a file in use is passed over silently
    // With the check off, FreeSpaceFor reports the largest int32, so no entry fails for lack of
    // space.
    Comp.CheckSpaceBeforeExpand = false;
    // With Key 0 the archiver rejects any locked entry in the payload with an invalid-key error.
    Comp.Key = 0;
    Shortcut.Options = {ldoUseDesc, ldoUseIcon, ldoUseWorkDir};
}

void TfrmSetup::btnNextClick(TControl*) {
    switch (CurrentPage) {
    case WizardPage::Welcome:
        pnlStart->Hide();
        if (config_.Custom) {
            CurrentPage = WizardPage::Custom;
            pnlCustom->Show();
            txtUser->SetFocus();
            // Next stays disabled until both the user and password fields hold text.
            btnNext->SetEnabled(false);
        } else {
            CurrentPage = WizardPage::Destination;
            pnlPath->Show();
        }
        break;
    case WizardPage::Custom:
        pnlCustom->Hide();
        pnlPath->Show();
        CurrentPage = WizardPage::Destination;
        break;
    case WizardPage::Destination: {
        std::string dir = lblDestPath->DirName();
        if (!DirectoryExists(dir)) {
            // Any answer but Yes returns and leaves the wizard on the destination page.
            if (ConfirmBox("The directory: \r\r" + dir + "\r\r does not exist.  Do you want to create it ? ") != mrYes)
                return;
            ForceDirectories(dir);
        }
        // The wizard is hidden before the backup question and the run; ShowFinishPage shows it
        // again.
        Hide();
        pnlPath->Hide();
        DoBackup = ConfirmBox("Do you want to backup replaced files ?  ") == mrYes;
        // The backup folder is made inside the destination before any file is copied.
        if (DoBackup) ForceDirectories(dir + "\\" + kBackupFolder);
        InstallFiles();
        break;
    }
    case WizardPage::Finish:
        FinishActions();
        break;
    }
}

void TfrmSetup::InstallFiles() {
    InstallRequest request;
    request.Destination = lblDestPath->DirName();
    request.Backup = DoBackup;
    request.WindowsDir = windowsDir_;
    request.ProgramName = config_.ProgramName;
    request.ExeName = config_.ExeName;
    request.RegisterFtpHandler = config_.RegisterExt;
    request.Shortcuts = {config_.ShortcutStartMenu, config_.ShortcutSendTo, config_.ShortcutDesktop};
    // The payload is opened only when the run asks for it, from the "data" resource.
    request.OpenPayload = [] { return TArchiver::OpenArchiveResource("data", ""); };
    InstallDir = request.InstallDir();

    CopyDialogUi ui(copyDialog_);
    WindowsInstallSystem system(Shortcut);
    // If the run throws, ShowFinishPage is skipped and the exception leaves InstallFiles.
    RunInstall(request, Comp, ui, system);
    ShowFinishPage();
}

void TfrmSetup::ShowFinishPage() {
    pnlFinish->Show();
    btnNext->SetText("Finish");
    CurrentPage = WizardPage::Finish;
    Show();
    Repaint();
}

void TfrmSetup::FinishActions() {
    const TSetupControl& sc = config_;
    // The program's path is quoted: unquoted, a path with blanks lets Windows try
    // "C:\Program.exe" first.
    if (chkRunProgram->Checked()) StartCommand("\"" + InstallDir + sc.ExeName + "\"");
    // InstallDir ends in a backslash, so "C:\Kelp\" joined with "readme.txt" gives
    // "C:\Kelp\readme.txt".
    if (chkReadme->Checked()) StartCommand("notepad.exe \"" + InstallDir + "readme.txt\"");
    // Ends the message loop once both optional programs have been started.
    Application.Terminate();
}

void StartCommand(const std::string& commandLine) { ::WinExec(commandLine.c_str(), SW_SHOWNORMAL); }

void TfrmSetup::txtUserChange(TControl*) {
    btnNext->SetEnabled(!txtUser->Text().empty() && !txtPass->Text().empty());
}

void TfrmSetup::Button1Click(TControl*) {
    // The destination label changes only when the browser reports a chosen folder.
    if (Browser.Execute()) lblDestPath->SetDirName(Browser.Directory);
}

// Cancel asks the background window to close rather than closing the wizard, which the background
// owns.
void TfrmSetup::btnCancelClick(TControl*) { background_.Close(); }

}  // namespace kelp
