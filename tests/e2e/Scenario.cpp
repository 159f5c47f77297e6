#include "Scenario.h"

#include <cstdio>
#include <exception>
#include <map>

#include "Driver.h"
#include "Wizard.h"

namespace e2e {

namespace {
// What this system resolves for the installer, which runs with the driver's
// bitness: the default destination and the registry view HKLM\Software is
// written in. The harness's checks read it instead of assuming where Program Files is.
void WriteResolved() {
    BOOL wow64 = FALSE;
    ::IsWow64Process(::GetCurrentProcess(), &wow64);
    const std::string path = ShotDir() + "\\resolved.txt";
    FILE* f = std::fopen(path.c_str(), "w");
    Check(f != nullptr, "wrote " + path);
    std::fprintf(f, "DEST=%s\nREGVIEW=%s\n", DefaultDestination().c_str(), wow64 ? "/reg:32" : "/reg:64");
    std::fclose(f);
}

// A function-local table: registrations run during static initialisation.
std::map<std::string, Scenario>& Table() {
    static std::map<std::string, Scenario> table;
    return table;
}

const Scenario* Find(const std::string& name) {
    auto it = Table().find(name);
    if (it != Table().end()) return &it->second;
    std::fprintf(stderr, "unknown scenario %s\n", name.c_str());
    return nullptr;
}
}  // namespace

ScenarioRegistration::ScenarioRegistration(Scenario scenario) {
    const std::string name = scenario.Name;
    if (!Table().emplace(name, std::move(scenario)).second) {
        std::fprintf(stderr, "scenario %s is declared twice\n", name.c_str());
        std::terminate();
    }
}

int RunScenario(const std::string& name, const std::string& arg) {
    const Scenario* scenario = Find(name);
    if (!scenario) return 2;
    try {
        WriteResolved();
        scenario->Walk(arg);
    } catch (const std::exception& e) {
        std::printf("FAILED: %s\n", e.what());
        Screenshot("failure-" + name);
        return 1;
    }
    std::printf("scenario %s passed\n", name.c_str());
    return 0;
}

void ListScenarios() {
    for (const auto& [name, scenario] : Table()) {
        const char* kind = scenario.Kind == Runs::TestAlsoAt144Dpi ? " 144dpi"
                           : scenario.Kind == Runs::Timing          ? " timing"
                                                                    : "";
        std::printf("%s%s\n", name.c_str(), kind);
    }
}

int PrintPlan(const std::string& name) {
    const Scenario* scenario = Find(name);
    if (!scenario) return 2;
    for (const auto& step : scenario->Prepare) std::printf("prepare %s\n", step.c_str());
    for (const auto& step : scenario->Verify) std::printf("verify %s\n", step.c_str());
    return 0;
}

}  // namespace e2e
