// The temporary file a run is writing, removed when the run is interrupted
// (Ctrl-C, a hang-up, a kill): an interruption then leaves no litter beside the
// user's files. One file at a time; POSIX only (elsewhere a no-op).
#pragma once
#include <string>

namespace zarc {

class InterruptCleanup {
public:
    explicit InterruptCleanup(const std::string& path);
    ~InterruptCleanup();
    InterruptCleanup(const InterruptCleanup&) = delete;
    InterruptCleanup& operator=(const InterruptCleanup&) = delete;
};

}  // namespace zarc
