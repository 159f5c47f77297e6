// kelp_e2e_driver SCENARIO SHOTDIR [ARG]: drives a running Setup.exe in the same
// Wine prefix through one scenario; exit code 0 when every check held.
// kelp_e2e_driver --list: the scenarios, one a line (name, then how it runs).
// kelp_e2e_driver --plan SCENARIO: the harness's steps before and after the walk.
#include <cstdio>
#include <string>

#include "Driver.h"
#include "Scenario.h"

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    const std::string first = argc > 1 ? argv[1] : "";
    if (first == "--list" && argc == 2) {
        e2e::ListScenarios();
        return 0;
    }
    if (first == "--plan" && argc == 3) return e2e::PrintPlan(argv[2]);
    if (argc < 3 || first.rfind("--", 0) == 0) {
        std::fprintf(stderr, "usage: kelp_e2e_driver SCENARIO SHOTDIR [ARG] | --list | --plan SCENARIO\n");
        return 2;
    }
    e2e::SetShotDir(argv[2]);
    return e2e::RunScenario(argv[1], argc > 3 ? argv[3] : "");
}
