// Stand-ins for what an installation run shows, asks and changes beyond the
// payload's files. They write one journal together, so a test sees the run's
// steps, questions, log lines, registry values and shortcuts in the order they came.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "install/InstallSystem.h"
#include "install/InstallUi.h"

namespace kelp::test {

using Journal = std::vector<std::string>;

// Records "ui open", "ui status <text>", "ui file <name>", "ui percent <n>",
// "ui messages", "ui close" and "ask <question>"; answers every question with Reply.
class FakeUi : public InstallUi {
public:
    explicit FakeUi(Journal& journal) : journal_(journal) {}
    Answer Reply = Answer::Yes;

    void Open() override;
    void SetStatus(const std::string& text) override;
    void SetFileName(const std::string& name) override;
    void SetPercent(int percent) override;
    void LetMessagesThrough() override;
    void Close() override;
    Answer Confirm(const std::string& question) override;

private:
    Journal& journal_;
};

// Records "log <line>" for each line written, "log closed", "reg <root>\<key> [<name>]=<value>"
// for each value written and "shortcut <folder>" for each shortcut made. The log's
// times are "T1", "T2" and so on.
class FakeSystem : public InstallSystem {
public:
    explicit FakeSystem(Journal& journal) : journal_(journal) {}

    // Faults to put in the run's way.
    bool RefuseLog = false;           // the log cannot be created
    std::string RefuseLogLinesFrom;   // the first line starting with this raises (a full disk)
    std::set<std::string> RefusedKeys;  // neither opened nor created
    std::string FailingShortcutFolder;  // its special folder cannot be found

    // Keys under HKEY_CLASSES_ROOT that exist before the run; the run never creates one there.
    std::set<std::string> ClassesKeys = {"ftp\\DefaultIcon", "ftp\\shell\\open\\command"};

    // What the run left: the log's lines and whether it was closed; values by
    // "<root>\<key> [<name>]"; the shortcut files made.
    std::vector<std::string> LogLines;
    std::string LogPath;
    bool LogClosed = false;
    std::map<std::string, std::string> Registry;
    std::vector<std::string> ShortcutFiles;

    std::unique_ptr<InstallLogSink> CreateLog(const std::string& path) override;
    std::string LogTime() override;
    std::unique_ptr<RegistryWriter> OpenRegistry(RegistryRoot root) override;
    std::string CreateShortcut(const ShortcutRequest& shortcut) override;

    // Adds an event of the log or registry this system hands out.
    void Note(std::string event) { journal_.push_back(std::move(event)); }

private:
    Journal& journal_;
    int clock_ = 0;
};

// The journal without progress reports (each a percent and the message pumping after it).
Journal WithoutProgress(const Journal& journal);

}  // namespace kelp::test
