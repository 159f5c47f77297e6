/*
 * Drives the installer's wizard through its pages by finding its windows, clicking buttons and
 * answering its Confirm questions, and starts and waits for other processes. Start must come
 * first: it captures the background and wizard windows that every later step searches.
 * ToDestination, StartRun and RunToFinish then follow one another to make an installation, and
 * InstallWithDefaults chains them up to Finish. Pages are told apart by a control that only that
 * page shows.
 */
#include "Wizard.h"

#include "Checks.h"

namespace e2e {

// On the last page the Next button's caption becomes Finish, so when no Next button is found this
// waits for Finish instead.
HWND Wizard::NextButton() const {
    HWND b = Child(Setup, "Button", "&Next >>");
    return b ? b : WaitChild(Setup, "Button", "Finish");
}
HWND Wizard::Cancel() const { return WaitChild(Setup, "Button", "&Cancel"); }
bool Wizard::OnDestination() const { return Child(Setup, "Button", "&Browse") != nullptr; }
bool Wizard::OnCustom() const { return Child(Setup, "Edit") != nullptr; }
bool Wizard::OnFinish() const { return Child(Setup, "Button", "View the README file now") != nullptr; }
HWND Wizard::DestLabel() const { return WaitChild(Setup, "TDirLabel"); }

std::string ProgramFilesDir() {
    // Falls back to the usual path when the registry value cannot be read.
    return RegString(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", "ProgramFilesDir")
        .value_or("C:\\Program Files");
}

std::string DefaultDestination() { return ProgramFilesDir() + "\\KelpFTP"; }

Wizard Start() {
    Wizard w;
    w.Main = WaitTopWindow("TfrmMain");
    w.Setup = WaitTopWindow("TfrmSetup");
    WaitChild(w.Setup, "Button", "&Next >>");
    CheckInFront(w.Setup, "the wizard on its welcome page");
    return w;
}

void ToDestination(const Wizard& w) {
    Click(w.NextButton());
    WaitFor([&] { return w.OnDestination(); }, "destination page");
    CheckInFront(w.Setup, "the wizard on the destination page");
}

void RunToFinish(const Wizard& w, const std::string& shortcutAnswer) {
    // The run may ask about shortcuts before the finish page or go straight there, so this waits
    // for whichever comes first.
    WaitFor([&] { return (Visible(w.Setup) && w.OnFinish()) || TopWindow("TMessageForm", "Confirm"); },
            "finish page or a question of the run");
    // Only when the finish page is not showing yet is a shortcut question pending.
    if (!(Visible(w.Setup) && w.OnFinish())) {
        Question q = WaitQuestion("Confirm");
        CheckEq(q.Text, "Create shortcuts on the Desktop and Programs menu ?", "shortcut question");
        Screenshot("run-shortcut-question");
        Answer(q, shortcutAnswer);
    }
    WaitFor([&] { return Visible(w.Setup) && w.OnFinish(); }, "finish page");
    CheckInFront(w.Setup, "the wizard on the finish page");
}

void CancelConfirmed(const Wizard& w) {
    Click(w.Cancel());
    Question q = WaitQuestion("Confirm");
    CheckEq(q.Text, "Are you sure you want to cancel Setup?", "cancel question");
    Answer(q, "&Yes");
    WaitGone(w.Main, "background window");
}

std::string StartRun(const Wizard& w, const std::string& backupAnswer) {
    ToDestination(w);
    const std::string dest = TextOf(w.DestLabel());
    Click(w.NextButton());
    Question q = WaitQuestion("Confirm");
    // Unlike Install in the install scenarios, this always expects the creation question, so the
    // destination must not exist yet.
    Check(q.Text.rfind("The directory: ", 0) == 0, "creation question: " + q.Text);
    Answer(q, "&Yes");
    q = WaitQuestion("Confirm");
    CheckEq(q.Text, "Do you want to backup replaced files ?  ", "backup question");
    Answer(q, backupAnswer);
    return dest;
}

std::string InstallWithDefaults() {
    Wizard w = Start();
    const std::string dest = StartRun(w, "&Yes");
    RunToFinish(w, "&Yes");
    // Next reads Finish here, and clicking it ends the installer.
    Click(w.NextButton());
    WaitGone(w.Main, "background window after Finish");
    return dest;
}

void WaitText(HWND h, const std::string& want, const std::string& what) {
    WaitFor([&] { return TextOf(h) == want; }, what + " reads " + want);
    CheckEq(TextOf(h), want, what);
}

Process::Process(const std::string& commandLine) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string line = commandLine;  // CreateProcessA may write into it
    Check(::CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != FALSE,
          "started " + commandLine);
    ::CloseHandle(pi.hThread);  // only the process is waited for
    handle_.Reset(pi.hProcess);
}

DWORD Process::WaitExit(const std::string& what) const {
    // Polls with a zero timeout so that WaitFor sets the time limit, and the exit code is read
    // only once the process has ended.
    WaitFor([&] { return ::WaitForSingleObject(handle_.Get(), 0) == WAIT_OBJECT_0; }, what + " ended");
    DWORD code = 0;
    ::GetExitCodeProcess(handle_.Get(), &code);
    return code;
}

}  // namespace e2e
