/*
 * Starts child programs with posix_spawn and reaps them: a Program can run on beside a test with
 * its output in a file, while runWithInput feeds one its standard input and waits for it. A
 * Program's whole state is mPid, non-zero from a successful spawn until waitForExit has reaped the
 * child; the destructor kills and reaps whatever is left. Both waits poll waitpid without
 * blocking, which is what lets a time limit end them.
 */
#include "tests/support/e2e/Program.h"

#include "tests/support/Eventually.h"
#include "tests/support/e2e/KivEndToEndLimits.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

/// The texts as the null-ended array of pointers a spawned program takes; valid while the texts are.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    // By reference, since the pointers must lead into the caller's strings and not into copies.
    for (auto& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

namespace kivtest::e2e {

Program::Program(const std::string& path, const std::vector<std::string>& arguments,
                 const std::map<std::string, std::string>& environment, const fs::path& output) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        // An inherited variable that the caller also gives is dropped, so each given name appears
        // once: with DISPLAY=":5" given, the inherited "DISPLAY=:0" is skipped and "DISPLAY=:5"
        // added below.
        if (environment.count(text.substr(0, text.find('='))) == 0) {
            env.push_back(text);
        }
    }
    for (const auto& [name, value] : environment) {
        env.push_back(name + "=" + value);
    }
    std::vector<std::string> args{path};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = pointersTo(args);
    std::vector<char*> envp = pointersTo(env);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // After the open above, so that both streams share the file and its write position; the other
    // way round, errors would go to the test's own output.
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    if (posix_spawn(&mPid, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
        // Zero is what started() and the destructor read as no child.
        mPid = 0;
    }
    posix_spawn_file_actions_destroy(&actions);
}

Program::~Program() {
    if (mPid != 0) {
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
    }
}

void Program::signal(int number) const {
    kill(mPid, number);
}

int Program::waitForExit(std::chrono::milliseconds limit) {
    int status = 0;
    // On a timeout mPid stays set, so a later wait or the destructor can still reach the child.
    if (!kivtest::eventually([&] { return waitpid(mPid, &status, WNOHANG) == mPid; }, limit, POLL)) {
        return -1;
    }
    // The child is reaped and its number may be reused, so the destructor must not signal it.
    mPid = 0;
    // A death by signal is told as the shell tells it: SIGKILL, 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int runWithInput(const std::string& path, const std::vector<std::string>& arguments, const std::string& input,
                 std::chrono::seconds limit) {
    int channel[2];
    if (pipe(channel) != 0) {
        return -1;
    }
    std::vector<std::string> args{path};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv = pointersTo(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[0], STDIN_FILENO);
    // A write end left open in the child would keep it from ever seeing the end of its input.
    posix_spawn_file_actions_addclose(&actions, channel[1]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(channel[0]);
    if (spawned != 0) {
        close(channel[1]);
        return -1;
    }
    const bool written = write(channel[1], input.data(), input.size()) == static_cast<ssize_t>(input.size());
    // Closed before the wait, because a child that reads to the end of its input would not finish
    // until then.
    close(channel[1]);
    int status = 0;
    if (!kivtest::eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; }, limit, POLL)) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return -1;
    }
    return written && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace kivtest::e2e
