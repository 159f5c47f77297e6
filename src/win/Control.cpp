/*
 * Wraps controls in two kinds: windowless TControl objects that their parent container paints and
 * invalidates inside its own window, and TWinControl objects that own a real window linked to the
 * object through a window property. Own-class windows come from CreateOwn and are attached at
 * WM_NCCREATE from the create parameters. System controls come from CreateSystem, are attached
 * after creation and may be subclassed. Messages pass from StaticWndProc or StaticSubclassProc to
 * the virtual handlers, and ContainerMessage paints the background and windowless children off
 * screen and forwards command and draw notifications to child objects. Exceptions raised in a
 * handler are caught at these entry points and passed to Application.HandleException.
 */
#include "win/Control.h"

#include <commctrl.h>

#include <set>

#include "win/Application.h"
#include "win/Form.h"

namespace kelp {

namespace {
// Each attached window stores its TWinControl pointer under this property; FromHandle reads it and
// WM_NCDESTROY removes it.
const char kObjectProp[] = "KelpControl";
// One counter shared by all controls, so every child gets a distinct id; ids are never handed
// back.
int nextControlId = 100;  // clear of IDOK/IDCANCEL, which dialog keys send

// A window procedure's answer when its handler raised (called inside the catch):
// the exception goes to the application's error handling, and the answer leaves
// the window sane. Nothing may unwind through the system's frames above us.
LRESULT FailedMessage(HWND hwnd, UINT msg) noexcept {
    // A paint left unfinished would be asked for again at once, for ever.
    if (msg == WM_PAINT) ::ValidateRect(hwnd, nullptr);
    Application.HandleException();
    // Returning FALSE here makes CreateWindowExA return null, which CreateOwn turns into an
    // Exception.
    if (msg == WM_NCCREATE) return FALSE;  // the window is not made
    if (msg == WM_CREATE) return -1;
    return 0;
}
}  // namespace

// Runs a callback and hands any exception to the application's handling instead of letting it
// reach the caller.
void SafeCall(const std::function<void()>& fn) {
    try {
        fn();
    } catch (...) {
        Application.HandleException();
    }
}

TControl::TControl(TWinControl* parent, ControlBounds bounds) : parent_(parent), bounds_(bounds) {}

// Climbs the parent chain to the top; the result is null when the top control is not a TForm.
TForm* TControl::OwnerForm() const {
    const TControl* c = this;
    while (c->parent_) c = c->parent_;
    return dynamic_cast<TForm*>(const_cast<TControl*>(c));
}

RECT TControl::PixelRect() const { return ScaleRect(bounds_.Left, bounds_.Top, bounds_.Width, bounds_.Height); }

// The old area is invalidated before the change and the new one after, so the parent repaints both
// places.
void TControl::SetBounds(ControlBounds b) {
    Invalidate();
    bounds_ = b;
    Invalidate();
}

void TControl::SetVisible(bool v) {
    if (visible_ == v) return;
    visible_ = v;
    Invalidate();
}

// A windowless control repaints its rectangle in the parent's window, and does nothing while the
// parent has no handle yet.
void TControl::Invalidate() {
    if (parent_ && parent_->Handle()) {
        RECT r = PixelRect();
        ::InvalidateRect(parent_->Handle(), &r, FALSE);
    }
}

TWinControl::TWinControl(TWinControl* parent, ControlBounds bounds) : TControl(parent, bounds) {}

// Destroying the window leads to WM_NCDESTROY, where the static procedures clear hwnd_.
TWinControl::~TWinControl() {
    if (hwnd_) ::DestroyWindow(hwnd_);
}

// A null handle, or a window that carries no property (not one of ours), gives null.
TWinControl* TWinControl::FromHandle(HWND hwnd) {
    return hwnd ? static_cast<TWinControl*>(::GetPropA(hwnd, kObjectProp)) : nullptr;
}

void TWinControl::Attach(HWND hwnd) {
    hwnd_ = hwnd;
    ::SetPropA(hwnd, kObjectProp, this);
}

// Does not attach here: StaticWndProc attaches at WM_NCCREATE, using the this pointer passed as
// the create parameter.
void TWinControl::CreateOwn(const char* className, const std::string& text, DWORD style, DWORD exStyle,
                            HWND parentOrOwner, RECT rect) {
    static std::set<std::string> registered;
    HINSTANCE inst = ::GetModuleHandleA(nullptr);
    // A class name is registered once per process. A failed registration is not recorded, so the
    // next call tries again.
    if (!registered.count(className)) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = StaticWndProc;
        wc.hInstance = inst;
        wc.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        wc.hIcon = ::LoadIconA(inst, "MAINICON");
        wc.lpszClassName = className;
        if (!::RegisterClassExA(&wc)) throw Exception("Cannot register window class " + std::string(className));
        registered.insert(className);
    }
    HMENU menu = nullptr;
    // For a child window the menu parameter carries the control id; a top-level window would take
    // it as a menu handle.
    if (style & WS_CHILD) {
        id_ = nextControlId++;
        menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_));
    }
    HWND h = ::CreateWindowExA(exStyle, className, text.c_str(), style, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, parentOrOwner, menu, inst, this);
    if (!h) throw Exception("Cannot create window " + std::string(className));
    // Only recorded; unlike SetFont, this does not send WM_SETFONT.
    font_ = DefaultFont();
}

// parent_ must be set and already have a window. Messages sent during creation reach no object,
// because the system class is attached only afterwards.
void TWinControl::CreateSystem(const char* className, const std::string& text, DWORD style, DWORD exStyle,
                               bool subclass) {
    RECT r = PixelRect();
    id_ = nextControlId++;
    HWND h = ::CreateWindowExA(exStyle, className, text.c_str(), style | WS_CHILD | (visible_ ? WS_VISIBLE : 0),
                               r.left, r.top, r.right - r.left, r.bottom - r.top, parent_->Handle(),
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), ::GetModuleHandleA(nullptr),
                               nullptr);
    if (!h) throw Exception("Cannot create control " + std::string(className));
    Attach(h);
    if (subclass) ::SetWindowSubclass(h, StaticSubclassProc, 1, reinterpret_cast<DWORD_PTR>(this));
    SetFont(parent_->Font() ? parent_->Font() : DefaultFont());
}

// Messages that arrive before WM_NCCREATE find no object and get default handling.
LRESULT CALLBACK TWinControl::StaticWndProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    try {
        TWinControl* self = FromHandle(hwnd);
        if (msg == WM_NCCREATE) {
            self = static_cast<TWinControl*>(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams);
            self->Attach(hwnd);
        }
        if (!self) return ::DefWindowProcA(hwnd, msg, wp, lp);
        // WM_NCDESTROY is the last message, so the link is dropped and hwnd_ cleared; the
        // destructor then has nothing left to destroy.
        if (msg == WM_NCDESTROY) {
            ::RemovePropA(hwnd, kObjectProp);
            self->hwnd_ = nullptr;
            return ::DefWindowProcA(hwnd, msg, wp, lp);
        }
        return self->WndProc(msg, wp, lp);
    } catch (...) {
        return FailedMessage(hwnd, msg);
    }
}

LRESULT CALLBACK TWinControl::StaticSubclassProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR,
                                                 DWORD_PTR data) {
    auto* self = reinterpret_cast<TWinControl*>(data);
    if (msg == WM_NCDESTROY) {
        ::RemoveWindowSubclass(hwnd, StaticSubclassProc, 1);
        ::RemovePropA(hwnd, kObjectProp);
        self->hwnd_ = nullptr;
        return ::DefSubclassProc(hwnd, msg, wp, lp);
    }
    // A control whose handler raised still gets the message, unless the handler took it.
    bool handled = false;
    LRESULT r = 0;
    try {
        r = self->SubclassProc(msg, wp, lp, handled);
    } catch (...) {
        Application.HandleException();
    }
    // A message the handler did not take, including one whose handler raised before taking it,
    // goes on to the control's own procedure.
    return handled ? r : ::DefSubclassProc(hwnd, msg, wp, lp);
}

LRESULT TWinControl::WndProc(UINT msg, WPARAM wp, LPARAM lp) {
    bool handled = false;
    LRESULT r = ContainerMessage(msg, wp, lp, handled);
    return handled ? r : ::DefWindowProcA(hwnd_, msg, wp, lp);
}

// Fills the whole client rectangle; PaintContainer's clip limits the fill to the area being
// repainted.
void TWinControl::PaintBackground(HDC dc, const RECT& client) {
    HBRUSH b = ::CreateSolidBrush(Color);
    ::FillRect(dc, &client, b);
    ::DeleteObject(b);
}

void TWinControl::PaintContainer() {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(hwnd_, &ps);
    RECT client, area;
    ::GetClientRect(hwnd_, &client);
    // Only the part that asked for it: a gauge step redraws the gauge, not the
    // whole window (nor a whole screen of gradient behind it).
    if (::IntersectRect(&area, &client, &ps.rcPaint)) {
        // For example, with an area of 10..60 by 20..40 the bitmap is 50 by 20, and the origin
        // shift of (-10,-20) puts client point (10,20) at bitmap (0,0).
        const int w = area.right - area.left, h = area.bottom - area.top;
        // Paint off screen so labels over a gradient do not flicker. The bitmap
        // holds just the area; the origin shift keeps client coordinates.
        HDC mem = ::CreateCompatibleDC(dc);
        HBITMAP bmp = ::CreateCompatibleBitmap(dc, w, h);
        HGDIOBJ oldBmp = ::SelectObject(mem, bmp);
        ::SetViewportOrgEx(mem, -area.left, -area.top, nullptr);
        ::IntersectClipRect(mem, area.left, area.top, area.right, area.bottom);
        PaintBackground(mem, client);
        // Children are painted in list order, so later ones cover earlier ones; hidden children
        // and those outside the area are skipped.
        for (TControl* g : graphics_) {
            if (!g->Visible()) continue;
            RECT r = g->PixelRect(), dummy;
            if (!::IntersectRect(&dummy, &r, &area)) continue;
            // Saving and restoring keeps one child's clip and selections from carrying over to the
            // next.
            int saved = ::SaveDC(mem);
            ::IntersectClipRect(mem, r.left, r.top, r.right, r.bottom);
            g->Paint(mem, r);
            ::RestoreDC(mem, saved);
        }
        ::BitBlt(dc, area.left, area.top, w, h, mem, area.left, area.top, SRCCOPY);
        ::SelectObject(mem, oldBmp);
        ::DeleteObject(bmp);
        ::DeleteDC(mem);
    }
    ::EndPaint(hwnd_, &ps);
}

LRESULT TWinControl::ContainerMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) {
    handled = true;
    switch (msg) {
    case WM_PAINT:
        PaintContainer();
        return 0;
    case WM_ERASEBKGND:
        // Reports the background as erased because PaintContainer paints it itself off screen.
        return 1;
    case WM_COMMAND:
        // Only controls of ours are served. A command with no matching control, such as one with a
        // zero lParam, falls through as unhandled.
        if (TWinControl* c = FromHandle(reinterpret_cast<HWND>(lp))) {
            WORD code = HIWORD(wp);
            // If the handler raises, the error is reported and the message is still answered with
            // 0.
            SafeCall([&] { c->CommandNotify(code); });
            return 0;
        }
        break;
    case WM_DRAWITEM:
        if (TWinControl* c = FromHandle(reinterpret_cast<const DRAWITEMSTRUCT*>(lp)->hwndItem))
            return c->DrawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp)) ? TRUE : FALSE;
        break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN: {
        // Check boxes and read-only edits take the face colour of the panel they sit on.
        HWND child = reinterpret_cast<HWND>(lp);
        // The buffer holds 15 characters, enough to compare against "Edit".
        char cls[16] = "";
        ::GetClassNameA(child, cls, sizeof cls);
        // Controls of the Edit class are left to default handling.
        if (lstrcmpiA(cls, "Edit") == 0) break;
        // A single brush is shared by every container. It is rebuilt only when a container's Color
        // differs from the colour used last time.
        static HBRUSH brush = nullptr;
        static COLORREF brushColor = CLR_INVALID;
        if (brushColor != Color) {
            if (brush) ::DeleteObject(brush);
            brush = ::CreateSolidBrush(Color);
            brushColor = Color;
        }
        ::SetBkColor(reinterpret_cast<HDC>(wp), Color);
        return reinterpret_cast<LRESULT>(brush);
    }
    default:
        break;
    }
    handled = false;
    return 0;
}

// Moves the window at once when it exists; otherwise the stored bounds are used when CreateSystem
// creates it.
void TWinControl::SetBounds(ControlBounds b) {
    bounds_ = b;
    if (hwnd_) {
        RECT r = PixelRect();
        ::SetWindowPos(hwnd_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// There is no early return here; the stored flag also decides WS_VISIBLE in CreateSystem.
void TWinControl::SetVisible(bool v) {
    visible_ = v;
    if (hwnd_) ::ShowWindow(hwnd_, v ? SW_SHOW : SW_HIDE);
}

void TWinControl::Invalidate() {
    if (hwnd_) ::InvalidateRect(hwnd_, nullptr, FALSE);
}

bool TWinControl::Enabled() const { return hwnd_ && ::IsWindowEnabled(hwnd_); }
void TWinControl::SetEnabled(bool e) {
    if (hwnd_) ::EnableWindow(hwnd_, e);
}

// Reads the length first and reserves room for the terminator, then trims to the count actually
// copied; a failed read gives an empty string.
std::string TWinControl::Text() const {
    if (!hwnd_) return {};
    int n = ::GetWindowTextLengthA(hwnd_);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    n = ::GetWindowTextA(hwnd_, s.data(), n + 1);
    s.resize(static_cast<size_t>(n > 0 ? n : 0));
    return s;
}

void TWinControl::SetText(const std::string& text) {
    if (hwnd_) ::SetWindowTextA(hwnd_, text.c_str());
}

void TWinControl::SetFocus() {
    if (hwnd_) ::SetFocus(hwnd_);
}

bool TWinControl::Focused() const { return hwnd_ && ::GetFocus() == hwnd_; }

// The font is stored even without a window; TRUE in the message asks the control to redraw with
// the new font.
void TWinControl::SetFont(HFONT font) {
    font_ = font;
    if (hwnd_) ::SendMessageA(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

}  // namespace kelp
