/*
 * Prepares what a crew's start of Kiv needs around it: a password, an account entry, a script in
 * place of a desktop command, and the first dialogs clicked through. The account and the clicks
 * are the work of separate tools, accountgen and firststart, which get the password as input ended
 * by a newline and not among their arguments. Their exit status is what tells success.
 */
#include "tests/support/e2e/CrewHome.h"

#include "tests/support/TestPaths.h"
#include "tests/support/e2e/KivEndToEndLimits.h"
#include "tests/support/e2e/Program.h"
#include "tests/support/e2e/ScreenInput.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include <random>

namespace {

namespace fs = std::filesystem;

}  // namespace

namespace kivtest::e2e {

std::string randomPassword() {
    static constexpr char kLetters[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device source;
    // The range includes both ends and sizeof counts the closing NUL, hence the 2: for "abc"
    // sizeof is 4 and the indices drawn are 0 to 2.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    std::string password;
    for (int i = 0; i < 20; ++i) {
        password += kLetters[pick(source)];
    }
    return password;
}

bool addAccount(const fs::path& userdata, const std::string& user, const std::string& password) {
    return runWithInput(kivtest::binaryDir() + "/tools/account/accountgen",
                        {"--user", user, "--out", (userdata / "account.json").string(), "--iterations", "1000"},
                        password + "\n") == 0;
}

::testing::AssertionResult clickToolsInstalled() {
    const std::string firststart = kivtest::binaryDir() + "/tools/firststart/firststart";
    // access looks at the path as given and does not search PATH.
    for (const std::string& tool : {std::string(XDOTOOL), firststart}) {
        if (access(tool.c_str(), X_OK) != 0) {
            return ::testing::AssertionFailure() << tool << " is missing (scripts/install-deps installs xdotool)";
        }
    }
    return ::testing::AssertionSuccess();
}

std::pair<std::string, std::string> recordingStandIn(const fs::path& bin, const std::string& command,
                                                     const fs::path& record) {
    fs::create_directories(bin);
    // The stream is a temporary, so the script is written and closed by the end of this statement,
    // before its mode is changed. The shell's printf repeats its format for each argument: a and
    // "b c" are recorded as a, NUL, b c, NUL. Each run of the script overwrites the record.
    std::ofstream(bin / command) << "#!/bin/sh\nprintf '%s\\0' \"$@\" > '" << record.string() << "'\n";
    fs::permissions(bin / command, fs::perms::owner_all);
    // PATH has to be set in the test's own environment, as a null pointer cannot be appended to a
    // string.
    return {"PATH", bin.string() + ":" + std::getenv("PATH")};
}

int clickFirstStart(const fs::path& logs, const std::string& user, const std::string& password,
                    const std::vector<std::string>& options) {
    std::vector<std::string> arguments{"--user", user, "--logs", logs.string()};
    arguments.insert(arguments.end(), options.begin(), options.end());
    return runWithInput(kivtest::binaryDir() + "/tools/firststart/firststart", arguments, password + "\n",
                        FIRST_START_LIMIT);
}

}  // namespace kivtest::e2e
