// Test driver: starts the uninstaller the way Windows starts an UninstallString,
// answers its question box, closes its other boxes, and prints what they said.
//   uninstall-driver [--answer yes|no] [--hold PATH]... [--shots DIR] (--key APPNAME | --command LINE)
// --key reads the command from the uninstall key (32-bit view); --hold keeps a file
// open without delete sharing while the uninstaller runs; --shots saves the screen
// as DIR\box-N.bmp before each box is answered, so we can see what users see. Output: one "box:" block
// per box, then "exit: <code>". Exit 0 when the uninstaller ended, 90+ otherwise.
#include <windows.h>

#include <cstdio>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Checks.h"
#include "Driver.h"
#include "sys/Handle.h"

namespace {

using e2e::ClassOf;
using e2e::TextOf;

struct FoundBox {
    HWND Form = nullptr;
    std::string Caption, Text;
    std::vector<std::pair<HWND, std::string>> Buttons;
};

struct WindowSearch {
    DWORD Pid;
    std::vector<HWND> Found;
};

BOOL CALLBACK CollectTop(HWND h, LPARAM lp) {
    auto* f = reinterpret_cast<WindowSearch*>(lp);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(h, &pid);
    // Our own boxes, and the system's message box (the standard error box).
    std::string cls = ClassOf(h);
    if (pid == f->Pid && ::IsWindowVisible(h) && (cls == "TMessageForm" || cls == "#32770")) f->Found.push_back(h);
    return TRUE;
}

BOOL CALLBACK CollectChild(HWND h, LPARAM lp) {
    auto* box = reinterpret_cast<FoundBox*>(lp);
    std::string cls = ClassOf(h);
    if (_stricmp(cls.c_str(), "Static") == 0 && !TextOf(h).empty()) box->Text = TextOf(h);
    if (_stricmp(cls.c_str(), "Button") == 0) box->Buttons.push_back({h, TextOf(h)});
    return TRUE;
}

std::string ReadUninstallString(const std::string& app) {
    const std::string key = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" + app;
    return e2e::RegString(HKEY_LOCAL_MACHINE, key, "UninstallString", KEY_WOW64_32KEY).value_or("");
}

void Press(const FoundBox& box, const std::string& caption) {
    for (const auto& [h, text] : box.Buttons) {
        if (text != caption) continue;
        // As the button itself reports a click to its form.
        ::PostMessageA(box.Form, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(h), BN_CLICKED), reinterpret_cast<LPARAM>(h));
        return;
    }
    std::printf("driver: no button \"%s\" in box \"%s\"\n", caption.c_str(), box.Caption.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    std::string answer = "&Yes", command, shots;
    std::vector<kelp::sys::UniqueHandle> held;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--answer" && i + 1 < argc) {
            answer = std::string(argv[++i]) == "no" ? "&No" : "&Yes";
        } else if (a == "--hold" && i + 1 < argc) {
            kelp::sys::UniqueHandle h(
                ::CreateFileA(argv[++i], GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
            if (!h) {
                std::printf("driver: cannot hold %s\n", argv[i]);
                return 91;
            }
            held.push_back(std::move(h));
        } else if (a == "--key" && i + 1 < argc) {
            command = ReadUninstallString(argv[++i]);
            if (command.empty()) {
                std::printf("driver: no UninstallString for %s\n", argv[i]);
                return 92;
            }
        } else if (a == "--shots" && i + 1 < argc) {
            shots = argv[++i];
        } else if (a == "--command" && i + 1 < argc) {
            command = argv[++i];
        } else {
            std::printf("driver: bad argument %s\n", a.c_str());
            return 93;
        }
    }
    std::printf("command: %s\n", command.c_str());
    std::fflush(stdout);

    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    if (!::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        std::printf("driver: cannot start (error %lu)\n", ::GetLastError());
        return 94;
    }
    const kelp::sys::UniqueHandle process(pi.hProcess), thread(pi.hThread);
    std::set<HWND> answered;
    // Generous bound so a hung uninstaller fails the test instead of blocking it.
    DWORD waited = 0;
    while (::WaitForSingleObject(pi.hProcess, 50) == WAIT_TIMEOUT) {
        waited += 50;
        if (waited > 120000) {
            std::printf("driver: the uninstaller did not end\n");
            ::TerminateProcess(pi.hProcess, 99);
            return 95;
        }
        WindowSearch find{pi.dwProcessId, {}};
        ::EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&find));
        for (HWND form : find.Found) {
            if (answered.count(form)) continue;
            FoundBox box;
            box.Form = form;
            box.Caption = TextOf(form);
            ::EnumChildWindows(form, CollectChild, reinterpret_cast<LPARAM>(&box));
            if (box.Buttons.empty()) continue;  // still being built
            answered.insert(form);
            std::printf("box: %s\n%s\n--\n", box.Caption.c_str(), box.Text.c_str());
            std::fflush(stdout);
            try {
                // Painted, on top of everything and holding the focus, as the user must see it.
                e2e::CheckInFront(form, "the box \"" + box.Caption + "\"");
            } catch (const e2e::Failure& e) {
                std::printf("driver: %s\n", e.what());
                ::TerminateProcess(pi.hProcess, 98);
                return 96;
            }
            if (!shots.empty()) e2e::SaveScreen(shots + "\\box-" + std::to_string(answered.size()) + ".bmp");
            Press(box, box.Caption == "Confirm" ? answer : box.Buttons.front().second);
        }
    }
    DWORD code = 0;
    ::GetExitCodeProcess(pi.hProcess, &code);
    std::printf("exit: %lu\n", code);
    return 0;
}
