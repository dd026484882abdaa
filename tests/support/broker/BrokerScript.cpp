/*
 * Runs a bash script as a child process under a time limit and returns its output and outcome. The
 * environment and argument lists are built first, then the child is spawned in its own process
 * group with both output streams on one pipe. The parent reads until the pipe ends or the deadline
 * passes, kills the group if it was late, and then collects the exit status.
 */
#include "tests/support/broker/BrokerScript.h"

#include "tests/support/TestPaths.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace kivtest {

namespace {

/// Closes a descriptor when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : mFd(fd) {}
    ~Descriptor() {
        if (mFd >= 0) ::close(mFd);
    }
    // Two owners of one descriptor would close it twice.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return mFd; }
    void reset(int fd = -1) {
        if (mFd >= 0) ::close(mFd);
        mFd = fd;
    }

private:
    int mFd;
};

}  // namespace

BrokerScriptRun runBrokerFault(const std::vector<std::string>& arguments,
                               const std::map<std::string, std::string>& variables, std::chrono::seconds limit) {
    BrokerScriptRun run;
    // Everything the child needs is made before it exists.
    std::vector<std::string> environment;
    // Inherited entries that are also in `variables` are left out, so no name reaches the child
    // twice. The name ends at the first "=", as in "A=b=c".
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        if (variables.count(text.substr(0, text.find('='))) == 0) environment.push_back(text);
    }
    for (const auto& [name, value] : variables) environment.push_back(name + "=" + value);
    // These pointers lead into the strings of `environment`, which must not change from here until
    // the spawn.
    std::vector<char*> envp;
    for (std::string& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::vector<std::string> words{"bash", sourceDir() + "/scripts/broker-fault"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int ends[2];
    // O_CLOEXEC keeps the pipe's own descriptors out of the script; the copies made by dup2 below
    // do not carry the flag.
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        run.output = "no pipe";
        return run;
    }
    Descriptor reading(ends[0]);
    Descriptor writing(ends[1]);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, writing.get(), STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, writing.get(), STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // A group of its own, so that a step that hangs can be ended with all it started.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Group 0 means a new group numbered like the child, which the kill below depends on.
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = -1;
    const int spawned = ::posix_spawnp(&child, "bash", &actions, &attributes, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    // While this process held a writing end, the read below would never see the end of the output.
    writing.reset();
    if (spawned != 0) {
        run.output = "bash did not start";
        return run;
    }

    // The output ends when the step does (the script leaves nothing holding the pipe).
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (true) {
        // Rounded down to whole milliseconds, so poll never gets a negative time, which would mean
        // waiting without limit.
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            run.timedOut = true;
            break;
        }
        pollfd watched{reading.get(), POLLIN, 0};
        // A timeout or an interrupting signal leads back to the deadline check.
        if (::poll(&watched, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(reading.get(), buffer, sizeof(buffer));
        if (n <= 0) break;
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    // The negative number addresses the whole group. The kill comes before waitpid, which would
    // otherwise wait as long as the step hangs.
    if (run.timedOut) ::kill(-child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.ok = !run.timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

}  // namespace kivtest
