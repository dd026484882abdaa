#pragma once

// A program of the build that a case starts beside Kiv (groundsim, the first-start clicker, accountgen, X tools),
// and the run of one that reads its standard input.

#include "tests/support/e2e/KivEndToEndLimits.h"

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kivtest::e2e {

/// A program of the build with extra environment, its output into a file; killed if a test leaves it running.
class Program {
public:
    Program(const std::string& path, const std::vector<std::string>& arguments,
            const std::map<std::string, std::string>& environment, const std::filesystem::path& output);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool started() const { return mPid != 0; }
    void signal(int number) const;
    /// The exit status, or -1 when it has not ended within the limit.
    int waitForExit(std::chrono::milliseconds limit);

private:
    pid_t mPid = 0;
};

/// The program's exit status after it read the text on its standard input; -1 when it could not run or
/// did not end within the limit.
int runWithInput(const std::string& path, const std::vector<std::string>& arguments, const std::string& input,
                 std::chrono::seconds limit = START_LIMIT);

}  // namespace kivtest::e2e
