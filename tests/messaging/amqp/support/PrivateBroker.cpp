#include "tests/messaging/amqp/support/PrivateBroker.h"

#include "tests/support/TestPaths.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <vector>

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

PrivateBroker::PrivateBroker() {
    mVariables["KIV_BROKER_OWNER"] = std::to_string(::getpid());
    mOk = run("start", std::chrono::seconds(240));
}

PrivateBroker::~PrivateBroker() {
    if (mVariables.count("KIV_BROKER_DIR") != 0) run("remove", std::chrono::seconds(90));
}

BrokerEndpoint PrivateBroker::endpoint() const {
    const auto port = mVariables.find("KIV_TEST_AMQP_PORT");
    return BrokerEndpoint{"127.0.0.1", port == mVariables.end() ? 0 : std::atoi(port->second.c_str())};
}

bool PrivateBroker::run(const std::string& step, std::chrono::seconds limit) {
    // Everything the child needs is made before it exists.
    const std::string script = sourceDir() + "/scripts/broker-fault";
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        if (mVariables.count(text.substr(0, text.find('='))) == 0) environment.push_back(text);
    }
    for (const auto& [name, value] : mVariables) environment.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (std::string& text : environment) envp.push_back(text.data());
    envp.push_back(nullptr);
    std::string bash = "bash";
    std::string command = step;
    std::string scriptArgument = script;
    char* argv[] = {bash.data(), scriptArgument.data(), command.data(), nullptr};

    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        mFailure = step + ": no pipe";
        return false;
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
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t child = -1;
    const int spawned = ::posix_spawnp(&child, "bash", &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    writing.reset();
    if (spawned != 0) {
        mFailure = step + ": bash did not start";
        return false;
    }

    // The output ends when the step does (the script leaves nothing holding the pipe).
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + limit;
    bool timedOut = false;
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd watched{reading.get(), POLLIN, 0};
        if (::poll(&watched, 1, static_cast<int>(left.count())) <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(reading.get(), buffer, sizeof(buffer));
        if (n <= 0) break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    if (timedOut) ::kill(-child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);

    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const auto equals = line.find('=');
        if (line.rfind("KIV_", 0) == 0 && equals != std::string::npos) {
            mVariables[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    const bool ok = !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    if (!ok) mFailure = "broker-fault " + step + (timedOut ? " timed out" : " failed") + ":\n" + output;
    return ok;
}

}  // namespace kivtest
