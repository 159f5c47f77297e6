/*
 * Creates a file exclusively under names drawn from a candidate function, and registers the path
 * for removal on an interruption. The destructor removes the file unless MoveTo renamed it into
 * place.
 */
#include "tools/zarc/TemporaryFile.h"

#include "base/Exception.h"

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace zarc {

namespace kfs = kelp::fs;

std::string ProcessIdText() { return std::to_string(static_cast<long>(getpid())); }

TemporaryFile::TemporaryFile(const std::function<std::string()>& candidate) {
    for (int attempt = 0;; ++attempt) {
        path_ = candidate();
        try {
            file_ = kfs::CreateExclusiveFile(path_);
            cleanup_ = std::make_unique<InterruptCleanup>(path_);
            return;
        } catch (const kelp::EFCreateError&) {
            // Someone else's file under the name we picked: pick again, a few times.
            if (kfs::GetPathType(path_) == kfs::PathType::Missing || attempt == 8) throw;
        }
    }
}

TemporaryFile::~TemporaryFile() {
    // The interrupt registration is dropped and the file is closed before the file is removed.
    cleanup_.reset();
    file_.reset();
    if (!moved_) kfs::RemoveFile(path_);
}

bool TemporaryFile::MoveTo(const std::string& finalPath) {
    file_->Close();
    if (!kfs::MoveFileReplace(path_, finalPath)) return false;
    moved_ = true;
    // Once the file is moved, an interruption must no longer unlink the path, which now belongs to
    // the final file.
    cleanup_.reset();
    return true;
}

}  // namespace zarc
