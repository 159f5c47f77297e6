// zarc: creates, lists, tests and extracts archives in the installer's format.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "tools/zarc/Cli.h"
#include "tools/zarc/Commands.h"

namespace {

struct Command {
    const char* name;
    int (*run)(const zarc::Args&);
    const char* summary;
};

constexpr Command kCommands[] = {
    {"create", zarc::RunCreate, "create an archive from files and directories"},
    {"list", zarc::RunList, "list the entries of an archive"},
    {"test", zarc::RunTest, "decode every entry and check it, writing nothing"},
    {"extract", zarc::RunExtract, "expand entries into a directory"},
};

void PrintUsage(FILE* out) {
    std::fprintf(out,
                 "usage: zarc COMMAND [OPTIONS] ARCHIVE ...\n\n"
                 "Commands:\n");
    for (const auto& c : kCommands) std::fprintf(out, "  %-8s %s\n", c.name, c.summary);
    std::fprintf(out,
                 "\nRun 'zarc COMMAND --help' for the options of a command.\n"
                 "Exit status: 0 success, 1 an entry or the archive failed, 2 usage error.\n");
}

// A standard descriptor that was closed would be the first one our own open()
// gets: the archive being written would then take in what is printed. A closed
// one is taken by /dev/null opened read-only, so writes to it still fail.
void HoldStandardDescriptors() {
#ifndef _WIN32
    for (int fd = 0; fd <= 2; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && errno == EBADF) {
            const int held = ::open("/dev/null", O_RDONLY);
            if (held >= 0 && held != fd) ::close(held);  // not the lowest free: nothing to hold
        }
#endif
}

// Output that never arrived is a failure, not a success.
int CheckStandardOutput(int status) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    const int err = errno;
    zarc::Error("standard output", err ? std::strerror(err) : "write error");
    return zarc::kExitFailure;
}

int Run(int argc, char** argv) {
    if (argc < 2) {
        PrintUsage(stderr);
        return zarc::kExitUsage;
    }
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintUsage(stdout);
        return zarc::kExitOk;
    }
    for (const auto& c : kCommands) {
        if (name != c.name) continue;
        zarc::Args args(argv + 2, argv + argc);
        try {
            return c.run(args);
        } catch (const zarc::UsageError& e) {
            zarc::Error(name, e.message);
            std::fprintf(stderr, "Run 'zarc %s --help' for usage.\n", c.name);
            return zarc::kExitUsage;
        } catch (const std::exception& e) {
            zarc::Error("", e.what());
            return zarc::kExitFailure;
        }
    }
    zarc::Error("", "unknown command '" + name + "'");
    PrintUsage(stderr);
    return zarc::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
    HoldStandardDescriptors();
    return CheckStandardOutput(Run(argc, argv));
}
