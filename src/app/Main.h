// The background window: gradient and shadowed title over the whole screen, the
// configuration record, and the two windows in front of it: the wizard and the
// progress dialog of the installation run.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "app/SetupCtl.h"
#include "win/Form.h"
#include "win/Gradient.h"
#include "win/StdCtrls.h"

namespace kelp {

class TfrmSetup;
class TfrmCopy;

// Posted by FormCreate so that the wizard is made from the running message loop.
constexpr UINT WM_STARTSETUP = WM_USER + 1;
// Posted when the background window is activated: the focus goes on to the window in front.
constexpr UINT WM_PASSFOCUS = WM_USER + 2;

class TfrmMain : public TForm {
public:
    TfrmMain();
    ~TfrmMain() override;

    TSetupControl SetupControl;
    TGradient* Grad;
    TLabel* lblBottom;
    TLabel* lblTop;

    void FormCreate();
    void WMStartSetup();
    void FormCloseQuery(bool& CanClose);

protected:
    LRESULT WndProc(UINT msg, WPARAM wp, LPARAM lp) override;

private:
    std::string windowsDir_;            // with a trailing backslash; the uninstaller goes there
    std::unique_ptr<TfrmCopy> copy_;    // the progress dialog, hidden until a run shows it
    std::unique_ptr<TfrmSetup> setup_;  // the wizard, made once the message loop runs
};

// "ProgramFilesDir" under HKLM\Software\Microsoft\Windows\CurrentVersion, or
// "C:\Program Files" whenever it cannot be read as a string.
std::string GetProgramFilesDir();

}  // namespace kelp
