#pragma once

// The fixture of every end-to-end case: Kiv started as a person starts it, against the test broker and groundsim.

#include "tests/support/TempDir.h"
#include "tests/support/e2e/Program.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace kivtest::e2e {

/// Kiv as a person starts it, against the test broker and groundsim, on a home
/// seeded as the demo seeds it, on the X display the test runs on (ctest runs it
/// under xvfb-run).
class KivEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<Program> startKiv(std::map<std::string, std::string> extra = {});

    std::filesystem::path log() const;

    bool mainLoopStarted() const;

    /// The log written last: the start log, or after the first drawn frame one of the
    /// rotating files it names.
    std::filesystem::path newestLog() const;

    /// The closing sequence ran to its end with every thread joined.
    void expectCleanEnd() const;

    kivtest::TempDir home;
    std::unique_ptr<Program> ground;
};

/// groundsim started again with the fault options, in place of the fixture's.
std::unique_ptr<Program> groundWithFaults(const std::vector<std::string>& faults, const std::filesystem::path& output);

}  // namespace kivtest::e2e
