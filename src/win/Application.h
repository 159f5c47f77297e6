// The application object: title, message loop, letting queued messages through,
// the termination request and the standard error box.
#pragma once
#include <windows.h>

#include <exception>
#include <functional>
#include <string>

#include "base/Exception.h"

namespace kelp {

class TForm;

class TApplication {
public:
    void Initialize();
    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);
    // The hidden window that stands for the application on the task bar.
    HWND Handle() const { return handle_; }

    TForm* MainForm() const { return mainForm_; }
    // The first form created becomes the main form.
    void FormCreated(TForm* form);

    // Shows the main form and dispatches messages until termination is requested.
    void Run();
    void ProcessMessages();
    // Sets the flag at once and posts the quit message; running code goes on.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // One message through dialog keys (Tab, Enter, Esc) and dispatch.
    void HandleMessage(MSG& msg);
    // The standard error box: title, error icon, OK, message with a final ".".
    void ShowException(const std::exception& e);
    // Where an exception no handler caught ends (called inside a catch block, as
    // every window procedure does): OnException when set, else the error box. One
    // that is no std::exception reads "Unknown error". Never raises.
    void HandleException() noexcept;
    // Takes the place of the error box (a test, a program with its own report).
    std::function<void(const std::exception&)> OnException;
    static std::string ErrorText(const std::string& message);
    // The window of ours the user sees in front: the first visible, enabled one in
    // the z-order. Not the active window, which under a window manager follows the
    // focus changes asynchronously and can still name a window just hidden.
    // EXCEPT, when given, is passed over.
    static HWND FrontWindow(HWND except = nullptr);
    // Gives a window back the activation and its focus once a box over it has gone,
    // also under a window manager, which decides activation itself.
    static void Reactivate(HWND window);

private:
    // Reactivates the window and keeps it active for a moment while letting
    // messages through, against a window manager's own choice of focus.
    void HoldFocus(HWND window);

    std::string title_;
    HWND handle_ = nullptr;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
};

extern TApplication Application;

}  // namespace kelp
