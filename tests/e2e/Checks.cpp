/*
 * Helpers for the end-to-end checks of an installed result: they read the Windows directory, whole
 * files, CR LF log lines, registry strings, shell folder paths and shortcut files, and they
 * compare a finished install log line by line with the expected sequence. A helper that must
 * succeed reports its failure through Check with a message naming what was read, while the
 * optional readers return nullopt so that callers can also test for absence. ReadShortcut keeps
 * its COM objects in a scope that closes before COM is shut down.
 */
#include "Checks.h"

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <fstream>
#include <iterator>
#include <sstream>

#include "Driver.h"
#include "sys/RegistryValue.h"

namespace e2e {

namespace sys = kelp::sys;

std::string WindowsDir() {
    char buf[MAX_PATH] = "";
    // The call returns the length without the terminator, 0 on failure, or the size it needs when
    // the buffer is too small, so both ends of the range are rejected.
    UINT n = ::GetWindowsDirectoryA(buf, MAX_PATH);
    Check(n > 0 && n < MAX_PATH, "Windows directory");
    return buf;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // An unopenable file gives nullopt, while an empty file gives an empty string.
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Checking the flushed stream catches write failures that write() alone leaves in the stream
    // state.
    Check(static_cast<bool>(out.flush()), "wrote " + path);
}

std::vector<std::string> ReadLogLines(const std::string& path) {
    auto text = ReadWholeFile(path);
    Check(text.has_value(), "read " + path);
    std::vector<std::string> lines;
    size_t start = 0;
    // Every line, including the last one, must end in CR LF, and trailing text without a line
    // break fails the check. An empty file gives no lines, and the returned lines have CR LF
    // stripped.
    while (start < text->size()) {
        size_t lf = text->find('\n', start);
        Check(lf != std::string::npos, path + " ends in a line break");
        // A bare LF fails here, because lf > start guards the look-back when the line is empty.
        Check(lf > start && (*text)[lf - 1] == '\r', path + " line " + std::to_string(lines.size() + 1) + " ends in CR LF");
        lines.push_back(text->substr(start, lf - 1 - start));
        start = lf + 1;
    }
    return lines;
}

std::optional<std::string> RegString(HKEY root, const std::string& key, const std::string& value, REGSAM view) {
    const sys::RegKey k = sys::OpenRegKey(root, key, KEY_READ | view);
    // This also covers a missing key, which gives nullopt just like a missing value does.
    if (!k) return std::nullopt;
    // Only REG_SZ: the installer writes nothing else, so another type is a fault.
    sys::RegString read = sys::ReadRegString(k.Get(), value);
    if (read.Status != sys::RegValueStatus::Found || read.Type != REG_SZ) return std::nullopt;
    return std::move(read.Text);
}

bool RegKeyExists(HKEY root, const std::string& key, REGSAM view) {
    return sys::OpenRegKey(root, key, KEY_READ | view).Valid();
}

std::string ShellFolder(const std::string& name) {
    auto v = RegString(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders", name);
    Check(v.has_value(), "Shell Folders names " + name);
    return *v;
}

namespace {
template <class T>
struct ComPtr {
    // The held interface is released once when the wrapper leaves scope, and a null pointer is
    // skipped.
    T* p = nullptr;
    ~ComPtr() {
        if (p) p->Release();
    }
};
}  // namespace

std::optional<Shortcut> ReadShortcut(const std::string& lnkPath) {
    // S_FALSE (COM already initialised on this thread) still counts as success and so needs the
    // matching CoUninitialize, while a failure such as a mode change does not.
    HRESULT init = ::CoInitialize(nullptr);
    std::optional<Shortcut> result;
    {
        ComPtr<IShellLinkA> link;
        ComPtr<IPersistFile> file;
        std::wstring wide(lnkPath.begin(), lnkPath.end());
        if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                         reinterpret_cast<void**>(&link.p))) &&
            SUCCEEDED(link.p->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file.p))) &&
            SUCCEEDED(file.p->Load(wide.c_str(), STGM_READ))) {
            char buf[MAX_PATH * 2] = "";
            Shortcut s;
            // A getter that fails leaves its field empty, and the buffer is cleared between calls.
            // SLGP_RAWPATH returns the path as stored, without expanding environment variables.
            if (SUCCEEDED(link.p->GetPath(buf, sizeof buf, nullptr, SLGP_RAWPATH))) s.Target = buf;
            buf[0] = 0;
            if (SUCCEEDED(link.p->GetWorkingDirectory(buf, sizeof buf))) s.WorkingDirectory = buf;
            buf[0] = 0;
            if (SUCCEEDED(link.p->GetDescription(buf, sizeof buf))) s.Description = buf;
            // result is set only when the shortcut was created, queried and loaded.
            result = s;
        }
    }
    if (SUCCEEDED(init)) ::CoUninitialize();
    return result;
}

// The log lines every completed run writes, shortcuts aside.
void CheckCompletedLog(const std::string& dest, const std::vector<std::string>& shortcutLines) {
    auto lines = ReadLogLines(dest + "\\install.log");
    const std::string D = dest + "\\";
    std::vector<std::string> want{"AppName: KelpFTP",        "Copy: " + D + "KelpFTP.exe",
                                  "Copy: " + D + "KelpFTP.hlp", "Copy: " + D + "README.TXT",
                                  "Copy: " + D + "SITES.INI",   "Copy: " + D + "whatsnew.txt",
                                  "RegKey: ftp\\shell\\open\\command"};
    want.insert(want.end(), shortcutLines.begin(), shortcutLines.end());
    want.push_back("CreateFile: " + D + "kelpftp.ini");
    want.push_back("CreateFile: " + D + "kelpftp.log");
    want.push_back("CreateFile: " + D + "sites.ini");
    // The two extra lines are the start line and the closing line that frame the expected entries.
    Check(lines.size() == want.size() + 2,
          "install.log has " + std::to_string(want.size() + 2) + " lines (has " + std::to_string(lines.size()) + ")");
    // The length 21 is the prefix itself, so some text must follow it. The closing check below
    // uses 23 in the same way.
    Check(lines.front().rfind("*** Install started: ", 0) == 0 && lines.front().size() > 21, "log start line");
    // want[i] sits at lines[i + 1] behind the start line, and it is reported by its 1-based line
    // number, i + 2.
    for (size_t i = 0; i < want.size(); ++i) CheckEq(lines[i + 1], want[i], "log line " + std::to_string(i + 2));
    Check(lines.back().rfind("*** Install Completed: ", 0) == 0 && lines.back().size() > 23, "log closing line");
}

}  // namespace e2e
