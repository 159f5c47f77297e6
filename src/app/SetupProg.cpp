// Entry point: application title, shell services, the background window (which
// makes the hidden progress dialog and, from the message loop, the wizard), then
// the message loop. The command line is ignored.
#include <windows.h>

#include <memory>

#include "app/Main.h"
#include "shell/Link.h"
#include "win/Application.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    using namespace kelp;
    try {
        Application.SetTitle("Setup");
        Application.Initialize();
        ShellServices shell;
        auto frmMain = std::make_unique<TfrmMain>();
        Application.Run();
        frmMain.reset();
    } catch (const std::exception& e) {
        Application.ShowException(e);
        return 1;
    }
    return 0;
}
