/*
 * Fakes for the installation run's log, registry and shortcuts, plus the progress display and
 * questions. FakeSystem hands out a FakeLog and FakeRegistry objects. Both keep a reference to the
 * system, so the system must outlive them. They store what they write in the system's result
 * fields and record each event through Note, so all of it lands in the one journal shared with
 * FakeUi. A FakeRegistry write needs a key opened first, and each OpenKey drops the key opened
 * before it.
 */
#include "InstallFakes.h"

#include "base/Exception.h"

namespace kelp::test {

namespace {

// Any root other than LocalMachine is named "HKCR"; the name prefixes the paths matched against
// RefusedKeys and used as Registry keys.
std::string RootName(RegistryRoot root) { return root == RegistryRoot::LocalMachine ? "HKLM" : "HKCR"; }

class FakeLog : public InstallLogSink {
public:
    explicit FakeLog(FakeSystem& system) : system_(system) {}
    void WriteLine(const std::string& line) override {
        // An empty RefuseLogLinesFrom turns the fault off. The line that raises is neither stored
        // nor noted, so LogLines ends with the line before it.
        if (!system_.RefuseLogLinesFrom.empty() && line.rfind(system_.RefuseLogLinesFrom, 0) == 0)
            throw EInOutError("Cannot write to " + system_.LogPath + ". There is not enough space on the disk");
        system_.LogLines.push_back(line);
        system_.Note("log " + line);
    }
    void Close() override {
        system_.LogClosed = true;
        system_.Note("log closed");
    }

private:
    FakeSystem& system_;
};

// As the registry wrapper does it: a key opened (or created) at a time, a
// write without an open key fails.
class FakeRegistry : public RegistryWriter {
public:
    FakeRegistry(FakeSystem& system, RegistryRoot root) : system_(system), root_(root) {}
    void SetRoot(RegistryRoot root) override {
        // Closing the key on a root change means a write must be preceded by a new OpenKey.
        CloseKey();
        root_ = root;
    }
    bool OpenKey(const std::string& key, bool create) override {
        // Closing first means a failed open leaves no key open, so the next WriteString throws
        // instead of writing into the key opened before.
        CloseKey();
        const std::string path = RootName(root_) + "\\" + key;
        if (system_.RefusedKeys.count(path)) return false;
        // Under ClassesRoot a key exists only if listed in ClassesKeys. Under LocalMachine it
        // exists only when create is asked. For example, OpenKey("ftp\\DefaultIcon", false)
        // succeeds with the default set and fails once ClassesKeys is cleared.
        const bool exists = root_ == RegistryRoot::ClassesRoot ? system_.ClassesKeys.count(key) > 0 : create;
        if (!exists && !create) return false;
        open_ = path;
        return true;
    }
    void WriteString(const std::string& name, const std::string& value) override {
        if (open_.empty()) throw Exception("Failed to set data for '" + name + "'");
        const std::string at = open_ + " [" + name + "]";
        system_.Registry[at] = value;
        system_.Note("reg " + at + "=" + value);
    }
    void CloseKey() override { open_.clear(); }

private:
    FakeSystem& system_;
    RegistryRoot root_;
    std::string open_;
};

}  // namespace

void FakeUi::Open() { journal_.push_back("ui open"); }
void FakeUi::SetStatus(const std::string& text) { journal_.push_back("ui status " + text); }
void FakeUi::SetFileName(const std::string& name) { journal_.push_back("ui file " + name); }
void FakeUi::SetPercent(int percent) { journal_.push_back("ui percent " + std::to_string(percent)); }
void FakeUi::LetMessagesThrough() { journal_.push_back("ui messages"); }
void FakeUi::Close() { journal_.push_back("ui close"); }
Answer FakeUi::Confirm(const std::string& question) {
    journal_.push_back("ask " + question);
    return Reply;
}

std::unique_ptr<InstallLogSink> FakeSystem::CreateLog(const std::string& path) {
    // Throwing before LogPath is set leaves LogPath and LogLines as they were.
    if (RefuseLog) throw EInOutError("Cannot create file " + path + ". The system cannot find the path specified");
    LogPath = path;
    LogLines.clear();
    return std::make_unique<FakeLog>(*this);
}

std::string FakeSystem::LogTime() {
    std::string time = "T";  // appended, not "T" + ...: GCC 12 warns falsely of an overlap there
    // clock_ starts at 0 and is pre-incremented, so the first call gives "T1" and the second "T2".
    return time += std::to_string(++clock_);
}

std::unique_ptr<RegistryWriter> FakeSystem::OpenRegistry(RegistryRoot root) {
    return std::make_unique<FakeRegistry>(*this, root);
}

std::string FakeSystem::CreateShortcut(const ShortcutRequest& shortcut) {
    // The shortcut is refused by comparing its folder with FailingShortcutFolder. The file name is
    // built from a fixed user folder, the folder and the description.
    if (shortcut.Folder == FailingShortcutFolder) throw Exception("Special folder " + shortcut.Folder + " not found");
    const std::string file = "C:\\Users\\anna\\" + shortcut.Folder + "\\" + shortcut.Description + ".lnk";
    ShortcutFiles.push_back(file + " -> " + shortcut.Target);
    journal_.push_back("shortcut " + shortcut.Folder);
    return file;
}

// Drops each "ui percent" entry together with a "ui messages" directly after it; any other "ui
// messages" stays. For example, {"ui percent 5", "ui messages", "ui file x"} becomes {"ui file
// x"}.
Journal WithoutProgress(const Journal& journal) {
    Journal out;
    for (size_t i = 0; i < journal.size(); ++i) {
        if (journal[i].rfind("ui percent ", 0) == 0) {
            if (i + 1 < journal.size() && journal[i + 1] == "ui messages") ++i;
            continue;
        }
        out.push_back(journal[i]);
    }
    return out;
}

}  // namespace kelp::test
