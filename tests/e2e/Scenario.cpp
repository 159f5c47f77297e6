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
// written in. The shell checks read it instead of assuming where Program Files is.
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
std::map<std::string, ScenarioFn>& Table() {
    static std::map<std::string, ScenarioFn> table;
    return table;
}
}  // namespace

ScenarioRegistration::ScenarioRegistration(const char* name, ScenarioFn fn) { Table().emplace(name, fn); }

int RunScenario(const std::string& name, const std::string& arg) {
    auto it = Table().find(name);
    if (it == Table().end()) {
        std::fprintf(stderr, "unknown scenario %s\n", name.c_str());
        return 2;
    }
    try {
        WriteResolved();
        it->second(arg);
    } catch (const std::exception& e) {
        std::printf("FAILED: %s\n", e.what());
        Screenshot("failure-" + name);
        return 1;
    }
    std::printf("scenario %s passed\n", name.c_str());
    return 0;
}

}  // namespace e2e
