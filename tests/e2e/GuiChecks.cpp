// kelp_gui_checks: the GUI library's and the browser's behaviour checked inside
// one Windows process (no user needed), with the scenarios' Check and CheckEq:
// each group stops at its first failed check. Prints "N passed, N failed" groups.
#include <windows.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>

#include "Driver.h"
#include "ScreenGrab.h"
#include "app/SetupCtl.h"
#include "shell/BrowseFrm.h"
#include "sys/Handle.h"
#include "win/Application.h"
#include "win/DirLabel.h"
#include "win/DirectoryListBox.h"
#include "win/DriveComboBox.h"
#include "win/FileCtrl.h"
#include "win/Gradient.h"
#include "win/MessageDlg.h"
#include "win/Registry.h"

using namespace kelp;
using e2e::Check;
using e2e::CheckEq;

namespace {
// Turns what fn throws into text for CheckEq: the what() of any std::exception, or "(nothing
// raised)" when fn returns. A Failure from a Check inside fn is a std::runtime_error too, so it
// comes back as text instead of ending the group.
std::string Raised(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(nothing raised)";
}

// GetTempPathA ends its path with a backslash, so the name is appended directly. This only names
// the directory; Directories creates it as the parent of a\b\c.
std::string TempDir() {
    char buf[MAX_PATH] = "";
    ::GetTempPathA(MAX_PATH, buf);
    std::string d = std::string(buf) + "kelp-gui-checks";
    return d;
}

// The cases pin where ErrorText adds a period: only after a last character that compares above
// '.'. So "Why!" gets none, "C:\" gets one, a message already ending in '.' keeps just that one,
// and an empty message stays empty.
void ErrorBoxText() {
    CheckEq(TApplication::ErrorText("Unable to create directory"), "Unable to create directory.", "period added");
    CheckEq(TApplication::ErrorText("Done."), "Done.", "no second period");
    CheckEq(TApplication::ErrorText("Why!"), "Why!", "'!' is below '.': nothing added");
    CheckEq(TApplication::ErrorText("C:\\"), "C:\\.", "'\\' is above '.': period added");
    CheckEq(TApplication::ErrorText(""), "", "empty message stays empty");
}

void Directories() {
    CheckEq(Raised([] { ForceDirectories(""); }), "Unable to create directory", "empty path raises");
    CheckEq(Raised([] { ForceDirectories("\\"); }), "Unable to create directory", "a lone backslash strips to empty");
    std::string root = TempDir();
    std::string deep = root + "\\a\\b\\c";
    ForceDirectories(deep + "\\");
    Check(DirectoryExists(deep), "force-create makes every missing parent");
    Check(!DirectoryExists(deep + "\\missing"), "a missing directory does not exist");
    std::string file = root + "\\file.txt";
    // The UniqueHandle is a temporary, so the handle closes at the end of this statement and the
    // file stays on disk with nothing holding it open.
    kelp::sys::UniqueHandle(::CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));  // closed at once
    Check(!DirectoryExists(file), "a file is not a directory");
    CheckEq(Raised([&] { ForceDirectories(file + "\\sub"); }), "(nothing raised)",
             "a directory that cannot be made is not reported");
}

// Band is the blend position from 0 to 255: band 0 gives ColorStart and band 255 gives ColorEnd.
// Going from blue 0 to blue 255, band 128 lands on blue 128.
void Gradient() {
    Check(TGradient::BandColor(RGB(0, 0, 255), RGB(0, 0, 0), 0) == RGB(0, 0, 255), "band 0 is ColorStart");
    Check(TGradient::BandColor(RGB(0, 0, 255), RGB(0, 0, 0), 255) == RGB(0, 0, 0), "band 255 is ColorEnd");
    Check(TGradient::BandColor(RGB(0, 0, 0), RGB(0, 0, 255), 128) == RGB(0, 0, 128), "bands in between blend");
}

void Registry() {
    const std::string key = "Software\\KelpGuiChecks";
    TRegistry reg(HKEY_CURRENT_USER);
    Check(!reg.OpenKey(key + "\\Absent", false), "a missing key does not open without creating");
    Check(reg.OpenKey(key, true), "key created");
    reg.WriteString("Name", "KelpFTP");
    reg.WriteString("", "default");
    CheckEq(reg.ReadString("Name"), "KelpFTP", "string read back");
    CheckEq(reg.ReadString(""), "default", "default value read back");
    CheckEq(reg.ReadString("Absent"), "", "missing value reads empty");
    DWORD n = 5;
    ::RegSetValueExA(reg.CurrentKey(), "Number", 0, REG_DWORD, reinterpret_cast<BYTE*>(&n), sizeof n);
    CheckEq(Raised([&] { reg.ReadString("Number"); }), "Invalid data type for 'Number'", "non-string raises");
    reg.CloseKey();
    // After CloseKey there is no current key, so a write has nowhere to go and raises, naming the
    // value.
    CheckEq(Raised([&] { reg.WriteString("Path", "x"); }), "Failed to set data for 'Path'", "no open key raises");
    ::RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
}

// Passing nullptr loads from this program's own module, which carries no SETUPCONTROL resource.
// SetupRecord runs this through Raised to check the error text.
void SetupValues() {
    TSetupControl sc;
    sc.LoadFromResource(nullptr);  // none in this program
}

void SetupRecord() {
    TSetupControl sc;
    // The text is name=value lines split by CR LF, the format the later cases reuse. The blank
    // inside CaptionName's value must survive the parsing.
    sc.LoadFromText("ProgramName=KelpFTP\r\nCaptionName=KelpFTP 2.61\r\nTargetPath=%\\KelpFTP\r\nCustom=True\r\n"
                    "RegisterExt=False\r\n");
    CheckEq(sc.ProgramName, "KelpFTP", "ProgramName");
    CheckEq(sc.CaptionName, "KelpFTP 2.61", "CaptionName keeps its blank");
    CheckEq(sc.TargetPath, "%\\KelpFTP", "TargetPath");
    Check(sc.Custom && !sc.RegisterExt, "booleans");
    // Booleans take True or False only; "Yes" is refused, and the message names both the setting
    // and the value.
    CheckEq(Raised([] { TSetupControl s; s.LoadFromText("Custom=Yes"); }), "Bad setup value for Custom: Yes",
             "a bad boolean is refused");
    CheckEq(Raised([] { TSetupControl s; s.LoadFromText("Colour=Blue"); }), "Unknown setup value: Colour",
             "an unknown name is refused");
    CheckEq(Raised(SetupValues), "Resource SETUPCONTROL not found", "missing resource raises");
}

void Controls() {
    TfrmBrowse form;  // a hidden form to put controls on
    TDirectoryListBox& list = *form.DirectoryBox;
    int changes = 0;
    list.OnChange = [&](TControl*) { ++changes; };
    // The trailing backslash is dropped for a directory but kept for a drive root. So "C:\windows"
    // at the next call is the same directory and must not notify.
    list.SetDirectory("C:\\windows\\");
    CheckEq(list.Directory(), "C:\\windows", "listed directory has no final backslash");
    Check(changes == 1, "a new directory notifies once");
    list.SetDirectory("C:\\windows");
    Check(changes == 1, "the same directory does not notify");
    list.SetDrive('c');
    Check(changes == 1, "the same drive changes nothing");
    CheckEq(list.ItemPath(0), "C:\\", "first entry is the drive root");
    CheckEq(list.ItemPath(1), "C:\\windows", "then the chain down to the listed directory");
    list.SetDirectory("C:\\");
    CheckEq(list.Directory(), "C:\\", "a drive root keeps its backslash");
    Check(changes == 2, "second change notified");

    TDriveComboBox& drives = *form.DriveBox;
    int clicks = 0, driveChanges = 0;
    drives.OnClick = [&](TControl*) { ++clicks; };
    drives.OnChange = [&](TControl*) { ++driveChanges; };
    char start = drives.Drive();
    Check(start >= 'a' && start <= 'z', "the current drive is one lower-case letter");
    drives.SetDrive(static_cast<char>(start - 'a' + 'A'));
    Check(driveChanges == 0 && clicks == 0, "setting the same drive raises nothing");
    // Picks z, or c when the current drive is already z, so that the drive really changes. A
    // change made from code fires OnChange only, never OnClick.
    drives.SetDrive(start == 'z' ? 'c' : 'z');
    Check(driveChanges == 1 && clicks == 0, "setting another drive from code raises only the change");

    TDirLabel label(&form, ControlBounds{0, 0, 60, 16});
    const std::string longPath = "C:\\Program Files\\Some Vendor\\Some Product\\KelpFTP";
    label.SetDirName(longPath);
    CheckEq(label.DirName(), longPath, "DirName gives back the full path");
    // Shorten is static and measured on the screen DC. 80 pixels cannot hold the path, so the
    // result must be shorter and contain "...".
    std::string shown = TDirLabel::Shorten(e2e::ScreenDc().Get(), longPath, 80);
    Check(shown.find("...") != std::string::npos && shown.size() < longPath.size(), "shown shortened with ...");
}

void BrowsePathField() {
    TfrmBrowse form;
    CheckEq(form.txtPath->Text(), form.DirectoryBox->Directory(), "FolderName empty: the listed directory");
    form.FolderName = "KelpFTP";
    form.DirectoryBox->SetDirectory("C:\\windows");
    CheckEq(form.txtPath->Text(), "C:\\windows\\KelpFTP", "directory joined with the folder");
    form.DirectoryBox->SetDirectory("C:\\");
    CheckEq(form.txtPath->Text(), "C:\\KelpFTP", "a root gives a single backslash");
    form.DirectoryBox->SetDirectory("C:\\windows");
    form.btnOKClick(form.btnOK);
    CheckEq(form.SelectedPath, "C:\\windows\\KelpFTP", "OK takes the path field");
    ::SendMessageA(form.txtPath->Handle(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("typed"));
    form.btnOKClick(form.btnOK);
    CheckEq(form.SelectedPath, "typed", "typed text is not validated");
}

// Terminate changes the global Application for the rest of the run, so this group comes last in
// main's table.
void AfterTermination() {
    Application.Terminate();
    Check(Application.Terminated(), "the flag is set at once");
    Check(ConfirmBox("Still there?") == mrNone, "a question after termination gets no answer");
    Check(::FindWindowA("TMessageForm", nullptr) == nullptr, "and no box was shown");

    // Work that goes on after the request still gets its windows repainted at every
    // pass through the queue, and the quit stays queued for the main loop.
    TfrmBrowse form;
    form.Show();
    for (int pass = 0; pass < 3; ++pass) {
        ::InvalidateRect(form.Handle(), nullptr, TRUE);
        Application.ProcessMessages();
        Check(!::GetUpdateRect(form.Handle(), nullptr, FALSE),
               "a pass through the queue after the request repaints (pass " + std::to_string(pass + 1) + ")");
    }
    MSG quit;
    Check(::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE, "the quit is still queued");
}
}  // namespace

int main() {
    Application.SetTitle("Setup");
    Application.Initialize();
    // Groups run in this order. Each counts as passed only if it returns without an exception; a
    // failing one is printed with its name and message, and the next group still runs.
    const std::pair<const char*, void (*)()> groups[] = {
        {"error box text", ErrorBoxText}, {"directories", Directories},
        {"gradient", Gradient},           {"registry", Registry},
        {"setup record", SetupRecord},    {"controls", Controls},
        {"browse path field", BrowsePathField}, {"after termination", AfterTermination}};
    int passed = 0, failed = 0;
    for (const auto& [name, group] : groups) {
        try {
            group();
            ++passed;
        } catch (const std::exception& e) {
            std::printf("FAIL: %s: %s\n", name, e.what());
            ++failed;
        }
    }
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
