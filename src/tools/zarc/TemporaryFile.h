// A file written under a fresh temporary name and renamed into place only when
// complete: made exclusively (never an existing file, never through a link) and
// removed, also on an interruption, unless it was moved into place.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "archive/FileSystem.h"
#include "tools/zarc/InterruptCleanup.h"

namespace zarc {

// This process's id, for temporary names no other run picks at the same time.
std::string ProcessIdText();

class TemporaryFile {
public:
    // `candidate` gives a new name on each call; a name someone else holds is
    // tried again a few times, then the creation error is raised.
    explicit TemporaryFile(const std::function<std::string()>& candidate);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::string& Path() const { return path_; }
    kelp::fs::FileStream& File() { return *file_; }
    // Closes the file and renames it over finalPath; false (the system's reason in
    // kelp::fs::LastErrorText) leaves it where it is, to be removed.
    bool MoveTo(const std::string& finalPath);

private:
    std::string path_;
    std::unique_ptr<kelp::fs::FileStream> file_;
    std::unique_ptr<InterruptCleanup> cleanup_;
    bool moved_ = false;
};

}  // namespace zarc
