#include "tools/firststart/Xdotool.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace firststart {

namespace {

constexpr const char* TYPE_DELAY_MS = "20";

/// Writes all of text to fd, or fails.
bool writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

bool Xdotool::available() { return ::access(PATH, X_OK) == 0; }

bool Xdotool::clickAt(int x, int y) const {
    // No "--sync": it waits for the pointer to move, within the time given to the tool, and on a loaded machine
    // that wait outlasted it. The server takes the move before the click that follows it all the same, and each
    // step of the first start looks for the click's effect.
    return run({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}, nullptr);
}

bool Xdotool::type(const std::string& text) const { return run({"type", "--delay", TYPE_DELAY_MS, text}, nullptr); }

bool Xdotool::typeSecret(const std::string& secret) const {
    return run({"type", "--delay", TYPE_DELAY_MS, "--file", "-"}, &secret);
}

bool Xdotool::run(const std::vector<std::string>& arguments, const std::string* input) const {
    std::vector<std::string> words{PATH};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    int pipeFds[2] = {-1, -1};
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        return false;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return false;
    }
    if (child == 0) {
        // Without input the tool reads an empty standard input, never the driver's secret.
        ::dup2(pipeFds[0], STDIN_FILENO);
        ::execv(PATH, argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[0]);
    // A tool that ended early closes the pipe; its status tells, not a SIGPIPE here.
    std::signal(SIGPIPE, SIG_IGN);
    bool written = input == nullptr || writeAll(pipeFds[1], *input);
    ::close(pipeFds[1]);

    const auto deadline = std::chrono::steady_clock::now() + LIMIT;
    int status = 0;
    while (true) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) {
            break;
        }
        if (ended < 0 && errno != EINTR) {
            return false;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return written && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace firststart
