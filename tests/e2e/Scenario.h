// One end-to-end scenario is one declaration: its name, what the harness puts in
// place before the installer starts, the walk the driver makes, and what the
// harness checks in the prefix afterwards. Each group of scenarios declares its
// own in a file of its own; the driver lists them all (--list), so the build and
// the harness learn them from the driver, never from its source text.
#pragma once
#include <string>
#include <vector>

namespace e2e {

// ARG is what the preparation handed the walk (e.g. where it expanded the payload).
using ScenarioFn = void (*)(const std::string& arg);

enum class Runs {
    Test,             // a test of the suite
    TestAlsoAt144Dpi, // and once more at 150 %: controls and texts scale, nothing clips
    Timing,           // a walk the speed report times; no test
};

struct Scenario {
    const char* Name;
    ScenarioFn Walk;
    // Steps of the harness library (tests/e2e/harness.sh), one call a line, run in
    // the prefix before the installer starts and after it has ended.
    std::vector<std::string> Prepare = {};
    std::vector<std::string> Verify = {};
    Runs Kind = Runs::Test;
};

struct ScenarioRegistration {
    explicit ScenarioRegistration(Scenario scenario);
};

// Runs a registered scenario's walk; 0 when every check held.
int RunScenario(const std::string& name, const std::string& arg);
// One line a scenario: its name, then "144dpi" or "timing" where that applies.
void ListScenarios();
// The scenario's steps for the harness: "prepare STEP" and "verify STEP" lines.
int PrintPlan(const std::string& name);

}  // namespace e2e
