#include "Driver.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ScreenGrab.h"

namespace e2e {

namespace {
std::string shotDir = ".";

bool SameText(const std::string& a, const std::string& b) { return lstrcmpiA(a.c_str(), b.c_str()) == 0; }

struct FindCtx {
    std::string cls, text;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectChild(HWND h, LPARAM p) {
    auto* ctx = reinterpret_cast<FindCtx*>(p);
    if (Visible(h) && (ctx->cls.empty() || SameText(ClassOf(h), ctx->cls)) &&
        (ctx->text.empty() || TextOf(h) == ctx->text))
        ctx->found.push_back(h);
    return TRUE;
}

BOOL CALLBACK CollectTop(HWND h, LPARAM p) {
    auto* ctx = reinterpret_cast<FindCtx*>(p);
    if (Visible(h) && SameText(ClassOf(h), ctx->cls) && (ctx->text.empty() || TextOf(h) == ctx->text))
        ctx->found.push_back(h);
    return TRUE;
}
}  // namespace

void Check(bool ok, const std::string& what) {
    if (!ok) throw Failure(what);
    std::printf("  ok: %s\n", what.c_str());
    std::fflush(stdout);
}

void CheckEq(const std::string& got, const std::string& want, const std::string& what) {
    if (got != want) throw Failure(what + ": got \"" + got + "\", want \"" + want + "\"");
    std::printf("  ok: %s\n", what.c_str());
    std::fflush(stdout);
}

// The default deadline is long because a fresh prefix can take long to show its first window.
void WaitFor(const std::function<bool()>& ready, const std::string& what, DWORD deadlineMs) {
    DWORD start = ::GetTickCount();
    while (!ready()) {
        if (::GetTickCount() - start > deadlineMs) throw Failure("never happened: " + what);
        ::Sleep(30);
    }
}

std::string TextOf(HWND h) {
    char buf[8192] = "";
    // WM_GETTEXT rather than GetWindowText: it reads controls of other processes too.
    ::SendMessageTimeoutA(h, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 5000, nullptr);
    return buf;
}

std::string ClassOf(HWND h) {
    char buf[256] = "";
    ::GetClassNameA(h, buf, sizeof buf);
    return buf;
}

bool Visible(HWND h) { return h && ::IsWindowVisible(h); }

HWND TopWindow(const std::string& cls, const std::string& caption) {
    FindCtx ctx{cls, caption, {}};
    ::EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&ctx));
    return ctx.found.empty() ? nullptr : ctx.found.front();
}

HWND WaitTopWindow(const std::string& cls, const std::string& caption) {
    HWND h = nullptr;
    WaitFor([&] { return (h = TopWindow(cls, caption)) != nullptr; }, "window " + cls + " \"" + caption + "\"");
    return h;
}

void WaitGone(HWND h, const std::string& what) {
    WaitFor([&] { return !::IsWindow(h) || !::IsWindowVisible(h); }, what + " goes away");
}

std::vector<HWND> Children(HWND parent, const std::string& cls, const std::string& text) {
    FindCtx ctx{cls, text, {}};
    ::EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
}

HWND Child(HWND parent, const std::string& cls, const std::string& text) {
    auto v = Children(parent, cls, text);
    return v.empty() ? nullptr : v.front();
}

HWND WaitChild(HWND parent, const std::string& cls, const std::string& text) {
    HWND h = nullptr;
    WaitFor([&] { return (h = Child(parent, cls, text)) != nullptr; }, "control " + cls + " \"" + text + "\"");
    return h;
}

void Click(HWND button) {
    std::string what = TextOf(button);
    what += " is enabled for the click";
    Check(::IsWindowEnabled(button) != FALSE, what);
    ::PostMessageA(button, BM_CLICK, 0, 0);
}

void SetEditText(HWND edit, const std::string& text) {
    // The edit tells its parent EN_CHANGE itself, as when the user types.
    ::SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
}

void PressKey(HWND target, WPARAM vk) {
    ::PostMessageA(target, WM_KEYDOWN, vk, 1);
    ::PostMessageA(target, WM_KEYUP, vk, 0xC0000001);
}

void SysClose(HWND top) { ::PostMessageA(top, WM_SYSCOMMAND, SC_CLOSE, 0); }

HWND Question::Button(const std::string& caption) const {
    for (HWND b : Buttons)
        if (TextOf(b) == caption) return b;
    throw Failure("no button " + caption + " on " + Title);
}

std::string Question::ButtonCaptions() const {
    std::string all;
    for (HWND b : Buttons) all += (all.empty() ? "" : " then ") + TextOf(b);
    return all;
}

Question WaitQuestion(const std::string& title) {
    Question q;
    q.Box = WaitTopWindow("TMessageForm", title);
    q.Title = title;
    HWND text = WaitChild(q.Box, "Static");
    q.Text = TextOf(text);
    WaitFor([&] { return !Children(q.Box, "Button").empty(); }, "buttons of " + title);
    q.Buttons = Children(q.Box, "Button");
    std::sort(q.Buttons.begin(), q.Buttons.end(), [](HWND a, HWND b) {
        RECT ra, rb;
        ::GetWindowRect(a, &ra);
        ::GetWindowRect(b, &rb);
        return ra.left < rb.left;
    });
    CheckInFront(q.Box, "the \"" + title + "\" box");
    return q;
}

void Answer(const Question& q, const std::string& caption) {
    Click(q.Button(caption));
    WaitGone(q.Box, q.Title + " box");
}

namespace {
BOOL CALLBACK CollectAll(HWND h, LPARAM p) {
    reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
    return TRUE;
}

bool NeedsPaint(HWND h) { return ::IsWindowVisible(h) && ::GetUpdateRect(h, nullptr, FALSE); }

// The window manager's view, from the X server: the test's shell answers each
// request file with the client stacking (bottom to top) and the active window.
struct WindowManagerView {
    std::vector<unsigned long> Stacking;
    unsigned long Active = 0;
};

std::vector<unsigned long> WindowIds(const std::string& line) {
    std::vector<unsigned long> ids;
    for (size_t at = line.find("0x"); at != std::string::npos; at = line.find("0x", at + 2))
        ids.push_back(std::strtoul(line.c_str() + at, nullptr, 16));
    return ids;
}

WindowManagerView AskWindowManager() {
    static int asked = 0;
    const char* dir = std::getenv("KELP_WM_DIR");
    if (!dir || !*dir) throw Failure("no window manager to ask (KELP_WM_DIR is not set)");
    const std::string n = std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(++asked);
    const std::string ask = std::string(dir) + "\\ask-" + n, answer = std::string(dir) + "\\answer-" + n;
    if (FILE* f = std::fopen(ask.c_str(), "w")) std::fclose(f);
    WaitFor([&] { return ::GetFileAttributesA(answer.c_str()) != INVALID_FILE_ATTRIBUTES; },
            "the window manager's answer", 10000);
    WindowManagerView view;
    if (FILE* f = std::fopen(answer.c_str(), "r")) {
        char line[8192];
        while (std::fgets(line, sizeof line, f)) {
            std::string l = line;
            if (l.rfind("_NET_CLIENT_LIST_STACKING", 0) == 0) view.Stacking = WindowIds(l);
            if (l.rfind("_NET_ACTIVE_WINDOW", 0) == 0 && !WindowIds(l).empty()) view.Active = WindowIds(l).front();
        }
        std::fclose(f);
    }
    ::DeleteFileA(answer.c_str());
    return view;
}

// The X window that stands for a top-level window on the Wine side.
unsigned long XWindowOf(HWND h) {
    return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(::GetPropA(h, "__wine_x11_whole_window")));
}

// The top-level window an X window stands for, if any.
HWND WindowOfX(unsigned long x) {
    std::vector<HWND> all;
    ::EnumWindows(CollectAll, reinterpret_cast<LPARAM>(&all));
    for (HWND h : all)
        if (x && XWindowOf(h) == x) return h;
    return nullptr;
}

std::string NameOfX(unsigned long x) {
    HWND h = WindowOfX(x);
    if (h) return ClassOf(h) + " \"" + TextOf(h) + "\"";
    return x ? "an X window of no program here" : "none";
}

DWORD ProcessOf(HWND h) {
    DWORD pid = 0;
    if (h) ::GetWindowThreadProcessId(h, &pid);
    return pid;
}
}  // namespace

void WaitPainted(HWND window) {
    WaitFor(
        [&] {
            std::vector<HWND> all{window};
            ::EnumChildWindows(window, CollectAll, reinterpret_cast<LPARAM>(&all));
            return std::none_of(all.begin(), all.end(), NeedsPaint);
        },
        TextOf(window) + " painted");
    // What was painted reaches the X server with the next flush of the window's surface.
    ::Sleep(150);
}

void CheckInFront(HWND window, const std::string& what) {
    WaitPainted(window);
    CheckOnTop(window, what);
}

void CheckOnTop(HWND window, const std::string& what) {
    const unsigned long x = XWindowOf(window);
    Check(x != 0, what + " has an X window");
    std::string seen;
    // The window manager restacks and hands the focus over shortly after a window maps.
    try {
        WaitFor(
        [&] {
            WindowManagerView view = AskWindowManager();
            GUITHREADINFO gui{};
            gui.cbSize = sizeof gui;
            ::GetGUIThreadInfo(::GetWindowThreadProcessId(window, nullptr), &gui);
            const bool top = !view.Stacking.empty() && view.Stacking.back() == x;
            const bool focus = gui.hwndFocus && (gui.hwndFocus == window || ::IsChild(window, gui.hwndFocus));
            // The keyboard goes to the program whose X window the window manager made
            // active, and Windows hands it to that program's focus window (checked
            // here too). Which of the program's X windows the window manager shows as
            // active can lag behind when windows are hidden and shown in one go.
            const bool keyboard = view.Active == x || ProcessOf(WindowOfX(view.Active)) == ProcessOf(window);
            auto name = [](HWND h) { return h ? ClassOf(h) + " \"" + TextOf(h) + "\"" : std::string("none"); };
            const unsigned long above = view.Stacking.empty() ? 0 : view.Stacking.back();
            seen = std::string(top ? "" : " topmost is " + NameOfX(above) + ";") +
                   (keyboard ? "" : " the window manager's active window is " + NameOfX(view.Active) + ";") +
                   (gui.hwndActive == window ? "" : " Windows' active window is " + name(gui.hwndActive) + ";") +
                   (focus ? "" : " no keyboard focus;");
            return seen.empty();
        },
        what + " in front", 5000);
    } catch (const Failure&) {
        throw Failure(what + " is not in front of the user:" + seen);
    }
    Check(true, what + " is the topmost window and has the keyboard focus");
}

void SetShotDir(const std::string& dir) { shotDir = dir; }
const std::string& ShotDir() { return shotDir; }

void SaveScreen(const std::string& path) {
    int w = ::GetSystemMetrics(SM_CXSCREEN), h = ::GetSystemMetrics(SM_CYSCREEN);
    const ScreenGrab grab(0, 0, w, h, 24);
    DWORD stride = ((static_cast<DWORD>(w) * 3 + 3) & ~3u), size = stride * static_cast<DWORD>(h);
    BITMAPFILEHEADER fh{};
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof fh + sizeof grab.Header();
    fh.bfSize = fh.bfOffBits + size;
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(&fh, sizeof fh, 1, f);
        std::fwrite(&grab.Header(), sizeof grab.Header(), 1, f);
        std::fwrite(grab.Bits(), 1, size, f);
        std::fclose(f);
    }
}

void Screenshot(const std::string& name) {
    // Windows that are still painting would show as black rectangles. A window that
    // repaints all the time (a gauge during the copy), or one whose thread is held on
    // purpose, does not hold the shot up for long.
    const DWORD start = ::GetTickCount();
    for (;;) {
        std::vector<HWND> all;
        ::EnumWindows(CollectAll, reinterpret_cast<LPARAM>(&all));
        for (size_t i = 0, n = all.size(); i < n; ++i)
            if (::IsWindowVisible(all[i])) ::EnumChildWindows(all[i], CollectAll, reinterpret_cast<LPARAM>(&all));
        if (std::none_of(all.begin(), all.end(), NeedsPaint) || ::GetTickCount() - start > 500) break;
        ::Sleep(30);
    }
    ::Sleep(150);
    SaveScreen(shotDir + "\\" + name + ".bmp");
    std::printf("  shot: %s\n", name.c_str());
}

}  // namespace e2e
