#include "win/Application.h"

#include <commctrl.h>

#include "win/Form.h"

namespace kelp {

TApplication Application;

namespace {
constexpr DWORD kSettleMs = 150;

LRESULT CALLBACK AppWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    // The task bar button's Close goes to the main form like any other close. Close
    // only sends WM_CLOSE: what the form's handlers raise ends in its own procedure.
    if (msg == WM_SYSCOMMAND && (wp & 0xFFF0) == SC_CLOSE) {
        if (TForm* f = Application.MainForm()) f->Close();
        return 0;
    }
    if (msg == WM_CLOSE) {
        if (TForm* f = Application.MainForm()) f->Close();
        return 0;
    }
    return ::DefWindowProcA(hwnd, msg, wp, lp);
}
}  // namespace

void TApplication::Initialize() {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    ::InitCommonControlsEx(&icc);
    HINSTANCE inst = ::GetModuleHandleA(nullptr);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = AppWndProc;
    wc.hInstance = inst;
    wc.hIcon = ::LoadIconA(inst, "MAINICON");
    wc.lpszClassName = "TApplication";
    ::RegisterClassExA(&wc);
    handle_ = ::CreateWindowExA(0, "TApplication", title_.c_str(),
                                WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, 0, 0, 0, 0,
                                nullptr, nullptr, inst, nullptr);
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    if (handle_) ::SetWindowTextA(handle_, title.c_str());
}

void TApplication::FormCreated(TForm* form) {
    if (!mainForm_) mainForm_ = form;
}

void TApplication::HandleMessage(MSG& msg) {
    HWND root = msg.hwnd ? ::GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    if (root && dynamic_cast<TForm*>(TWinControl::FromHandle(root)) && ::IsDialogMessageA(root, &msg)) return;
    ::TranslateMessage(&msg);
    ::DispatchMessageA(&msg);
}

void TApplication::Run() {
    // The task bar button; the window itself has no size.
    if (handle_) ::ShowWindow(handle_, SW_SHOWNOACTIVATE);
    if (mainForm_) mainForm_->Show();
    MSG msg;
    while (!terminated_) {
        BOOL r = ::GetMessageA(&msg, nullptr, 0, 0);
        if (r == 0 || r == -1) {
            terminated_ = true;
            break;
        }
        HandleMessage(msg);
    }
}

void TApplication::ProcessMessages() {
    // A pending quit is taken out of the way and put back at the end: Windows hands
    // it out before any paint, so leaving it in the queue would starve every repaint
    // and input message for the rest of the work in progress.
    MSG msg;
    bool quit = false;
    int exitCode = 0;
    while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            terminated_ = true;
            quit = true;
            exitCode = static_cast<int>(msg.wParam);
            continue;
        }
        HandleMessage(msg);
    }
    // The quit belongs to the main loop, which ends as soon as control is back there.
    if (quit) ::PostQuitMessage(exitCode);
}

void TApplication::Terminate() {
    terminated_ = true;
    ::PostQuitMessage(0);
}

std::string TApplication::ErrorText(const std::string& message) {
    std::string text = message;
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.')) text += '.';
    return text;
}

void TApplication::HandleException() noexcept {
    try {
        try {
            throw;
        } catch (const std::exception& e) {
            OnException ? OnException(e) : ShowException(e);
        } catch (...) {
            const Exception unknown("Unknown error");
            OnException ? OnException(unknown) : ShowException(unknown);
        }
    } catch (...) {
        // Reporting failed as well (no memory left for the box): nothing more to do here.
    }
}

void TApplication::ShowException(const std::exception& e) {
    HWND owner = FrontWindow();
    // The owner holds the focus first, so that it is the window a window manager
    // returns the focus to when the box goes (a window shown just before the error
    // may not have had it yet). The handler that failed has ended, and the box
    // lets messages through anyway while it is up.
    HoldFocus(owner);
    // Above its owner, which may be always on top (the wizard).
    UINT topmost = owner && (::GetWindowLongA(owner, GWL_EXSTYLE) & WS_EX_TOPMOST) ? MB_TOPMOST : 0;
    ::MessageBoxA(owner, ErrorText(e.what()).c_str(), title_.c_str(), MB_OK | MB_ICONERROR | topmost);
    HoldFocus(owner);
}

HWND TApplication::FrontWindow(HWND except) {
    const DWORD thread = ::GetCurrentThreadId();
    for (HWND h = ::GetTopWindow(nullptr); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        RECT r;
        if (h != except && ::GetWindowThreadProcessId(h, nullptr) == thread && ::IsWindowVisible(h) && ::IsWindowEnabled(h) &&
            ::GetWindowRect(h, &r) && r.right > r.left && r.bottom > r.top)
            return h;
    }
    return nullptr;
}

void TApplication::Reactivate(HWND window) {
    if (!window || !::IsWindow(window) || !::IsWindowVisible(window)) return;
    ::SetForegroundWindow(window);
    ::SetActiveWindow(window);
}

void TApplication::HoldFocus(HWND window) {
    Reactivate(window);
    const DWORD start = ::GetTickCount();
    while (::GetTickCount() - start < kSettleMs && window && ::IsWindow(window) && ::IsWindowVisible(window)) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        ProcessMessages();
        if (::GetForegroundWindow() != window) Reactivate(window);
    }
}

}  // namespace kelp
