// The setup wizard: welcome, custom, destination and finish pages driven by the
// Next button. It asks before the installation run, hands the run its request and
// shows the finish page when the run is done; the run itself is plain work elsewhere.
#pragma once
#include <string>

#include "app/Copy.h"
#include "app/SetupCtl.h"
#include "archive/Archiver.h"
#include "shell/BrowseDlg.h"
#include "shell/Link.h"
#include "win/DirLabel.h"
#include "win/Form.h"
#include "win/Gradient.h"
#include "win/StdCtrls.h"

namespace kelp {

// The page showing; Next goes on from one to the next (Custom only when configured).
enum class WizardPage { Welcome, Custom, Destination, Finish };

class TfrmSetup : public TForm {
public:
    // `background` owns the wizard and is asked to close on Cancel; `copyDialog`
    // shows the run's progress; `windowsDir` ends in a backslash.
    TfrmSetup(TForm& background, const TSetupControl& config, TfrmCopy& copyDialog, std::string windowsDir);

    WizardPage CurrentPage = WizardPage::Welcome;
    std::string InstallDir;  // destination with a trailing backslash, set for the run
    bool DoBackup = false;

    TGradient* Gradient1;
    TPanel* pnlStart;
    TPanel* pnlCustom;
    TPanel* pnlPath;
    TPanel* pnlFinish;
    TLabel* lblWelcome;
    TLabel* lblFinish;
    TEdit* txtUser;
    TEdit* txtPass;
    TDirLabel* lblDestPath;
    TButton* Button1;
    TCheckBox* chkReadme;
    TCheckBox* chkRunProgram;
    TButton* btnNext;
    TButton* btnCancel;

    TKelpBrowseDir Browser;
    TArchiver Comp;     // expands the payload during the installation run
    TLink Shortcut;     // makes the Programs, Send To and Desktop shortcuts

    void btnNextClick(TControl* Sender);
    void txtUserChange(TControl* Sender);
    void Button1Click(TControl* Sender);
    void btnCancelClick(TControl* Sender);
    // The installation run behind the progress dialog; ends on the finish page.
    // An error stops it with the dialog up and the wizard hidden.
    void InstallFiles();

private:
    void ShowFinishPage();
    void FinishActions();

    TForm& background_;
    const TSetupControl& config_;
    TfrmCopy& copyDialog_;
    const std::string windowsDir_;
};

// Starts a command line with a show-window value; the result is ignored.
void StartCommand(const std::string& commandLine);

}  // namespace kelp
