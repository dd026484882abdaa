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

    /// Kiv with the account of user added to the home, on the fake display of 1280x800 pixels and 339x212 mm
    /// (`extra` adds to its environment or overrides it), once its main loop has started; null, with the reason
    /// added as a failure, when it did not start.
    std::unique_ptr<Program> startWithAccount(const std::string& user, const std::string& password,
                                              std::map<std::string, std::string> extra = {});

    /// Kiv started as startWithAccount starts it, and the crew's first start clicked through with the options of
    /// tools/firststart; null, with the reason added as a failure, when either did not happen.
    std::unique_ptr<Program> startFirstStarted(const std::string& user, const std::string& password,
                                               std::map<std::string, std::string> extra = {},
                                               const std::vector<std::string>& options = {});

    /// Kiv started as startWithAccount starts it, and signed in as a dispatcher from the warning on, the sign-in
    /// given; null, with the reason added as a failure, when either did not happen.
    std::unique_ptr<Program> startSignedInDispatcher(const std::string& user, const std::string& password,
                                                     std::map<std::string, std::string> extra = {});

    /// Closes Kiv as the window manager closes a window, and expects the clean end.
    void closeKiv(Program& kiv);

    /// groundsim stopped (let go first if a case held it still) and started again in its place with the options
    /// after the test broker's, writing afresh to output; true once it answers.
    ::testing::AssertionResult replaceGround(const std::vector<std::string>& options,
                                             const std::filesystem::path& output);

    std::filesystem::path log() const;

    bool mainLoopStarted() const;

    /// The log written last: the start log, or after the first drawn frame one of the
    /// rotating files it names.
    std::filesystem::path newestLog() const;

    /// The observation time (HH:MM) the crew chose last, as Kiv's newest log tells it; empty when none was chosen.
    std::string lastObservationTime() const;

    /// Another observation time than `before` is chosen, within the start's limit.
    bool observationTimeChangesFrom(const std::string& before) const;

    /// The closing sequence ran to its end with every thread joined.
    void expectCleanEnd() const;

    kivtest::TempDir home;
    std::unique_ptr<Program> ground;
    /// Where the running ground writes: the fixture's file, or that of the ground that replaced it.
    std::filesystem::path groundOutput;
};

/// groundsim on the test broker, under this case's routing key, with the options after the broker's, writing to
/// output.
std::unique_ptr<Program> groundsimWith(const std::vector<std::string>& options, const std::filesystem::path& output);

/// Kiv's environment for a picture of its screen taken once downloaded weather has reached the map, or at the
/// limit when none has.
std::map<std::string, std::string> weatherPicture(const std::filesystem::path& picture, int limitSeconds);

/// The ground writing to output says it answers, within the start's limit.
bool groundAnswers(const std::filesystem::path& output);

}  // namespace kivtest::e2e
