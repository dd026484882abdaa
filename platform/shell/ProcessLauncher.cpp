/*
 * Runs a program and blocks the calling thread until it has ended, with an empty result for each
 * way of not getting an exit status. A program's own failure is still a value: an exit with 3
 * returns 3.
 */
#include "platform/shell/ProcessLauncher.h"

#include <cerrno>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>

extern char** environ;

namespace shell {

std::optional<int> ProcessLauncher::run(const std::vector<std::string>& args) {
    if (args.empty() || args.front().empty()) {
        return std::nullopt;
    }
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args) {
        // posix_spawnp takes non-const pointers but does not write through them.
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);

    pid_t child = 0;
    if (posix_spawnp(&child, argv.front(), nullptr, nullptr, argv.data(), environ) != 0) {
        return std::nullopt;
    }
    int status = 0;
    // A handled signal can interrupt the wait, which then starts over; giving up would leave the
    // child unreaped.
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return std::nullopt;
        }
    }
    if (!WIFEXITED(status)) {
        return std::nullopt;
    }
    return WEXITSTATUS(status);
}

}  // namespace shell
