// Replays stored inputs through every fuzz target: each input that ever made a target
// fail (fuzz/regression/TARGET) and the seed corpus made from the test fixtures.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/FuzzInput.h"
#include "fuzz/Targets.h"

namespace kelp::fuzz {

// Google Test calls this to print a parameter in test output, so a failing case is shown by its
// target name alone.
void PrintTo(const NamedTarget& t, std::ostream* os) { *os << t.name; }

namespace {

namespace fsys = std::filesystem;

// Reads in binary mode so CR LF bytes reach the target unchanged; a file that cannot be opened
// yields an empty vector, which is still replayed as the empty input.
std::vector<uint8_t> ReadAll(const fsys::path& p) {
    std::ifstream f(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class Replay : public ::testing::TestWithParam<NamedTarget> {};

TEST_P(Replay, StoredInputsHoldEveryProperty) {
    size_t replayed = 0;
    // Both folders are searched for every target and a missing folder is skipped, so a target
    // needs stored inputs in only one of them.
    for (const char* root : {KELP_FUZZ_REGRESSION_DIR, KELP_FUZZ_SEEDS_DIR}) {
        const fsys::path dir = fsys::path(root) / GetParam().name;
        if (!fsys::is_directory(dir)) continue;
        for (const auto& file : fsys::directory_iterator(dir)) {
            // Files with the .md extension are never replayed.
            if (!file.is_regular_file() || file.path().extension() == ".md") continue;
            const auto bytes = ReadAll(file.path());
            // Each failure is recorded without stopping the test, so every remaining file is still
            // replayed and reported. FuzzFailure means a property failed; any other std::exception
            // escaped the target.
            try {
                GetParam().run(bytes.data(), bytes.size());
            } catch (const FuzzFailure& f) {
                ADD_FAILURE() << file.path() << ": " << f.what();
            } catch (const std::exception& e) {
                ADD_FAILURE() << file.path() << ": escaped " << e.what();
            }
            // Counted whether the input passed or failed.
            ++replayed;
        }
    }
    // A target with no stored input anywhere fails here instead of passing silently.
    EXPECT_GT(replayed, 0u) << "no stored input for " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Targets, Replay, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelp::fuzz
