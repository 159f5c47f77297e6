/*
 * Builds a top-level window from a FormSpec: StyleOf and ExStyleOf map border and icons to window
 * styles, and the constructor creates the window hidden, owned by the owner form or the
 * application window, then sizes it. ShowModal disables every other visible, enabled window of the
 * thread and runs messages through Application until ModalResult is set or the application
 * terminates. WndProc routes WM_CLOSE through OnCloseQuery, maps dialog keys to DefaultButton and
 * CancelButton, and restores focus on activation.
 */
#include "win/Form.h"

#include "win/Application.h"
#include "win/StdCtrls.h"

namespace kelp {

namespace {
DWORD StyleOf(const FormSpec& s) {
    DWORD style = WS_POPUP | WS_CAPTION;
    if (s.Border == TBorderStyle::bsDialog) style |= DS_MODALFRAME;
    // The minimise box needs both the system menu and a single border; a dialog border never gets
    // one.
    if (s.BorderIcons & biSystemMenu) {
        style |= WS_SYSMENU;
        if (s.Border == TBorderStyle::bsSingle && (s.BorderIcons & biMinimize)) style |= WS_MINIMIZEBOX;
    }
    return style;
}
DWORD ExStyleOf(const FormSpec& s) {
    DWORD ex = WS_EX_CONTROLPARENT;
    if (s.Border == TBorderStyle::bsDialog) ex |= WS_EX_DLGMODALFRAME;
    if (s.TopMost) ex |= WS_EX_TOPMOST;
    return ex;
}
// An exception must not cross the system's enumeration callback, so a failed push_back stops the
// enumeration instead.
BOOL CALLBACK CollectEnabledWindow(HWND h, LPARAM p) {
    auto* list = reinterpret_cast<std::vector<HWND>*>(p);
    try {
        if (::IsWindowVisible(h) && ::IsWindowEnabled(h)) list->push_back(h);
        return TRUE;
    } catch (...) {
        return FALSE;  // out of memory: stop here rather than unwind through the system
    }
}
}  // namespace

TForm::TForm(const FormSpec& layout, TForm* owner) : TWinControl(nullptr, {}), layout_(layout) {
    // Set before creation, since the window is made without WS_VISIBLE.
    visible_ = false;
    HWND ownerHwnd = owner ? owner->Handle() : Application.Handle();
    CreateOwn(layout.ClassName, layout.Caption, StyleOf(layout) | WS_CLIPCHILDREN, ExStyleOf(layout), ownerHwnd,
              RECT{0, 0, 100, 100});
    font_ = FontHandle(layout.Font);
    // Replaces the 100-by-100 placeholder with the scaled client size.
    Resize(layout.ClientWidth, layout.ClientHeight);
    Application.FormCreated(this);
}

TForm::~TForm() {
    // Children go with the window; their objects then find no handle to destroy.
    if (hwnd_) ::DestroyWindow(hwnd_);
}

void TForm::Resize(int clientWidth, int clientHeight) {
    // AdjustWindowRectEx turns the client size into a window size using the window's own styles.
    // Centred on a 1920-pixel screen, a 316-pixel window gets x = 802; poDesigned leaves it at 0,
    // 0.
    RECT r = ScaleRect(0, 0, clientWidth, clientHeight);
    ::AdjustWindowRectEx(&r, static_cast<DWORD>(::GetWindowLongA(hwnd_, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongA(hwnd_, GWL_EXSTYLE)));
    int w = r.right - r.left, h = r.bottom - r.top;
    int x = 0, y = 0;
    if (layout_.Position == TPosition::poScreenCenter) {
        x = (::GetSystemMetrics(SM_CXSCREEN) - w) / 2;
        y = (::GetSystemMetrics(SM_CYSCREEN) - h) / 2;
    }
    ::SetWindowPos(hwnd_, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

TControl* TForm::FindComponent(const std::string& name) const {
    // The first component with that name wins.
    for (auto& c : components_)
        if (c->Name == name) return c.get();
    return nullptr;
}

void TForm::SetVisible(bool v) {
    visible_ = v;
    if (!hwnd_) return;
    if (v) {
        ::ShowWindow(hwnd_, SW_SHOWNORMAL);
        ::SetForegroundWindow(hwnd_);
    } else {
        ::ShowWindow(hwnd_, SW_HIDE);
    }
}

void TForm::Repaint() {
    if (hwnd_) ::RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
}

void TForm::Close() {
    if (hwnd_) ::SendMessageA(hwnd_, WM_CLOSE, 0, 0);
}

int TForm::ShowModal() {
    // A question after a termination request gets no answer.
    if (Application.Terminated()) return mrNone;
    HWND previous = TApplication::FrontWindow();
    KeepAbove(previous);
    // Only windows that are visible and enabled now are collected, so the form re-enables exactly
    // those afterwards.
    std::vector<HWND> disabled;
    ::EnumThreadWindows(::GetCurrentThreadId(), CollectEnabledWindow, reinterpret_cast<LPARAM>(&disabled));
    std::erase(disabled, hwnd_);
    for (HWND h : disabled) ::EnableWindow(h, FALSE);

    ModalResult = mrNone;
    inModal_ = true;
    Show();
    MSG msg;
    // Runs until something sets ModalResult, such as WM_CLOSE or a button, or the application
    // terminates.
    while (ModalResult == mrNone) {
        BOOL r = ::GetMessageA(&msg, nullptr, 0, 0);
        if (r == 0 || r == -1) {
            // The quit belongs to the main loop: put it back and give up the question.
            Application.Terminate();
            break;
        }
        Application.HandleMessage(msg);
        if (Application.Terminated()) break;
    }
    inModal_ = false;
    // Windows destroyed during the loop are skipped.
    for (HWND h : disabled)
        if (::IsWindow(h)) ::EnableWindow(h, TRUE);
    if (hwnd_) ::ShowWindow(hwnd_, SW_HIDE);
    visible_ = false;
    // Back to the window the user came from, with its focus.
    TApplication::Reactivate(previous);
    return ModalResult;
}

void TForm::KeepAbove(HWND below) {
    if (!hwnd_ || !below || below == hwnd_) return;
    // Owned by the window it answers to, so the window manager and Windows keep it
    // above that one; always on top as well when that one is, or it would open
    // hidden under it while the window above waits, disabled, for its answer.
    ::SetWindowLongPtrA(hwnd_, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(below));
    if (::GetWindowLongA(below, GWL_EXSTYLE) & WS_EX_TOPMOST)
        ::SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

LRESULT TForm::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CLOSE: {
        bool canClose = true;
        if (OnCloseQuery) OnCloseQuery(canClose);
        if (!canClose) return 0;
        // A result already set by a button is kept; closing otherwise answers mrCancel.
        if (inModal_) {
            if (ModalResult == mrNone) ModalResult = mrCancel;
        } else if (Application.MainForm() == this) {
            Application.Terminate();
        } else {
            Hide();
        }
        return 0;
    }
    case WM_QUERYENDSESSION: {
        bool canClose = true;
        if (OnCloseQuery) OnCloseQuery(canClose);
        // FALSE from the close query refuses the session end.
        return canClose;
    }
    case DM_GETDEFID:
        // Tells the dialog manager which control id Enter presses.
        if (DefaultButton && DefaultButton->Handle())
            return MAKELONG(DefaultButton->ControlId(), DC_HASDEFID);
        return 0;
    case WM_COMMAND:
        // Enter and Esc from the dialog keys arrive without a control handle.
        if (lp == 0 || !FromHandle(reinterpret_cast<HWND>(lp))) {
            // IDCANCEL goes to CancelButton, and IDOK or DefaultButton's id to DefaultButton. An
            // unset or disabled button does nothing, and the message is consumed either way.
            WORD id = LOWORD(wp);
            TButton* b = nullptr;
            if (id == IDCANCEL) b = CancelButton;
            else if (id == IDOK || (DefaultButton && id == DefaultButton->ControlId())) b = DefaultButton;
            if (b && b->Enabled()) SafeCall([b] { b->Click(); });
            return 0;
        }
        break;
    case WM_ACTIVATE:
        // The focused child is remembered on deactivation and restored on reactivation if it is
        // still visible and enabled. Otherwise ActiveControl gets focus, then the first tab stop.
        if (LOWORD(wp) == WA_INACTIVE) {
            HWND f = ::GetFocus();
            if (f && ::IsChild(hwnd_, f)) lastFocus_ = f;
        } else {
            if (lastFocus_ && ::IsWindow(lastFocus_) && ::IsWindowVisible(lastFocus_) && ::IsWindowEnabled(lastFocus_))
                ::SetFocus(lastFocus_);
            else if (ActiveControl && ActiveControl->Handle() && ::IsWindowVisible(ActiveControl->Handle()))
                ::SetFocus(ActiveControl->Handle());
            else if (HWND first = ::GetNextDlgTabItem(hwnd_, nullptr, FALSE))
                ::SetFocus(first);
        }
        return 0;
    case WM_SETFOCUS:
        // Focus given to the form itself passes on to its first tab stop.
        if (HWND first = ::GetNextDlgTabItem(hwnd_, nullptr, FALSE)) ::SetFocus(first);
        return 0;
    default:
        break;
    }
    return TWinControl::WndProc(msg, wp, lp);
}

}  // namespace kelp
