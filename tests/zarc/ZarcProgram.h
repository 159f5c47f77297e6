// The zarc program under test, run as a user runs it.
#pragma once
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace kelp::test {

inline ProgramResult Zarc(const std::vector<std::string>& args, const std::string& cwd = "") {
    return RunProgram(ZARC_EXE, args, cwd);
}

}  // namespace kelp::test
