// The effects of an installation run beyond the payload's files: the log file and
// its clock, the registry and the shortcut files. The installer implements them on
// Win32 and the shell; tests put fakes in their place. The files themselves go
// through the archive component and its file-system layer.
#pragma once
#include <memory>
#include <string>

namespace kelp {

// install.log while a run writes it: one line per write, each on the disk before
// the next step, so a stopped run leaves every line written so far.
class InstallLogSink {
public:
    virtual ~InstallLogSink() = default;
    // Raises when the system refuses the write (a full disk).
    virtual void WriteLine(const std::string& line) = 0;
    virtual void Close() = 0;
};

enum class RegistryRoot { LocalMachine, ClassesRoot };

// A registry accessor: one root, one open key at a time, string values.
class RegistryWriter {
public:
    virtual ~RegistryWriter() = default;
    virtual void SetRoot(RegistryRoot root) = 0;
    // False when the key is missing (and not to be created) or cannot be opened.
    virtual bool OpenKey(const std::string& key, bool create) = 0;
    // Raises "Failed to set data for '<name>'" when the value cannot be written,
    // also when no key is open.
    virtual void WriteString(const std::string& name, const std::string& value) = 0;
    virtual void CloseKey() = 0;
};

// One shortcut: the special folder's name ("Programs", "SendTo", "Desktop"), the
// description that is also its file name, and the program it starts.
struct ShortcutRequest {
    std::string Folder;
    std::string Description;
    std::string Target;
};

class InstallSystem {
public:
    virtual ~InstallSystem() = default;
    // Creates the log anew, replacing a file of that name; raises when it cannot.
    virtual std::unique_ptr<InstallLogSink> CreateLog(const std::string& path) = 0;
    // The log's date-time text for the present moment.
    virtual std::string LogTime() = 0;
    virtual std::unique_ptr<RegistryWriter> OpenRegistry(RegistryRoot root) = 0;
    // Writes the shortcut and returns its file's full path; raises when its folder cannot be found.
    virtual std::string CreateShortcut(const ShortcutRequest& shortcut) = 0;
};

}  // namespace kelp
