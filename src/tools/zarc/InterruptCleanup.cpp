/*
 * Keeps one temporary path in a static buffer, which a handler for SIGINT, SIGTERM, SIGHUP and
 * SIGQUIT unlinks before letting the signal take its default effect. The handlers are installed on
 * the first construction; each construction registers its path, and destruction clears the flag.
 * On Windows the constructor and destructor do nothing.
 */
#include "tools/zarc/InterruptCleanup.h"

#ifndef _WIN32
#include <signal.h>
#include <unistd.h>

#include <cstring>
#endif

namespace zarc {

#ifndef _WIN32
namespace {

// What a signal handler may reach: a fixed buffer and a flag, process-wide by nature.
char gInterruptTempPath[4096];
volatile sig_atomic_t gInterruptTempSet = 0;

void RemoveAndReraise(int sig) {
    if (gInterruptTempSet) ::unlink(gInterruptTempPath);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void InstallOnce() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction old {};
        // A signal the process already ignores keeps being ignored, and gets no handler.
        if (::sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;  // ignored stays ignored
        struct sigaction sa {};
        sa.sa_handler = RemoveAndReraise;
        sigemptyset(&sa.sa_mask);
        ::sigaction(sig, &sa, nullptr);
    }
}

}  // namespace

InterruptCleanup::InterruptCleanup(const std::string& path) {
    InstallOnce();
    // The flag is cleared before the copy, so the handler never reads a half-written path.
    gInterruptTempSet = 0;
    // A path of 4096 bytes or more is not registered, and then nothing is removed on an
    // interruption.
    if (path.size() >= sizeof gInterruptTempPath) return;
    std::memcpy(gInterruptTempPath, path.c_str(), path.size() + 1);
    gInterruptTempSet = 1;
}

InterruptCleanup::~InterruptCleanup() { gInterruptTempSet = 0; }
#else
InterruptCleanup::InterruptCleanup(const std::string&) {}
InterruptCleanup::~InterruptCleanup() = default;
#endif

}  // namespace zarc
