/*
 * Starts a child process and gives it a thread that sleeps until the child exits or the launcher
 * stops. Both public starts meet in start, which spawns the child, registers a Waiter and launches
 * its thread; wait then reaps the child and passes its status to the handler. A finished waiter is
 * removed by a later start or by the destructor, because a thread cannot join itself. The mutex
 * guards the list of waiters, while a waiter's thread reports its end through the atomic flag
 * without taking it.
 */
#include "platform/shell/DetachedProcessLauncher.h"

#include <atomic>
#include <cstdint>
#include <cerrno>
#include <poll.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace shell {

namespace {

void closeIfOpen(int fd) {
    if (fd >= 0) {
        ::close(fd);
    }
}

}  // namespace

// One started child and the thread that watches it. The list holds it by pointer because the
// thread keeps a reference, which must stay valid when the vector grows.
struct DetachedProcessLauncher::Waiter {
    pid_t child = 0;
    int pidFd = -1;
    ExitHandler onExit;
    // Set as the thread's last step, so a join after seeing it does not wait for a child or a
    // handler.
    std::atomic<bool> done{false};
    std::thread thread;
};

DetachedProcessLauncher::DetachedProcessLauncher(std::string opener)
    : mOpener(std::move(opener)), mStopFd(::eventfd(0, EFD_CLOEXEC)) {
    if (mStopFd < 0) {
        throw std::runtime_error("DetachedProcessLauncher: no event descriptor");
    }
}

DetachedProcessLauncher::~DetachedProcessLauncher() {
    // An eventfd takes an eight-byte number. No waiter reads it back, so it stays readable and
    // this one write wakes them all.
    const std::uint64_t one = 1;
    // The write only wakes the waiters; there is nothing to do when it fails.
    [[maybe_unused]] const ssize_t written = ::write(mStopFd, &one, sizeof one);
    const std::lock_guard lock(mMutex);
    for (const auto& waiter : mWaiters) {
        // This also waits for a handler that is still running, so whatever a handler refers to
        // must live until the destructor returns.
        waiter->thread.join();
        closeIfOpen(waiter->pidFd);
    }
    ::close(mStopFd);
}

bool DetachedProcessLauncher::spawnDetached(const std::string& program, const std::vector<std::string>& args,
                                            ExitHandler onExit) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    return start(argv, false, std::move(onExit));
}

bool DetachedProcessLauncher::openWithDefaultApp(const std::string& target, ExitHandler onExit) {
    return start({mOpener, target}, true, std::move(onExit));
}

bool DetachedProcessLauncher::start(const std::vector<std::string>& args, bool searchPath, ExitHandler onExit) {
    // Both callers put the program or the opener first, so front() always has an element.
    if (args.front().empty()) {
        return false;
    }
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args) {
        // posix_spawn takes non-const pointers but does not write through them.
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    // The argument list must end with a null pointer; the others point into args, which outlives
    // the spawn call.
    argv.push_back(nullptr);

    pid_t child = 0;
    const int result = searchPath ? posix_spawnp(&child, argv.front(), nullptr, nullptr, argv.data(), environ)
                                  : posix_spawn(&child, argv.front(), nullptr, nullptr, argv.data(), environ);
    if (result != 0) {
        return false;
    }

    auto waiter = std::make_unique<Waiter>();
    waiter->child = child;
    // This descriptor becomes readable when the child exits, so poll can watch it. A failure
    // leaves -1, which wait checks for.
    waiter->pidFd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    waiter->onExit = std::move(onExit);
    const std::lock_guard lock(mMutex);
    dropFinishedWaiters();
    // Taken before the move, which empties the pointer but leaves the object in place.
    Waiter& started = *waiter;
    mWaiters.push_back(std::move(waiter));
    started.thread = std::thread([this, &started] { wait(started); });
    return true;
}

void DetachedProcessLauncher::wait(Waiter& waiter) const {
    // Without a process descriptor the child cannot be watched next to the stop
    // signal; it is then left to the system rather than block the stop.
    if (waiter.pidFd >= 0) {
        pollfd fds[2] = {{waiter.pidFd, POLLIN, 0}, {mStopFd, POLLIN, 0}};
        int ready = 0;
        do {
            ready = ::poll(fds, 2, -1);
        } while (ready < 0 && errno == EINTR);
        // The child is looked at first, so an exit that coincides with the stop is still reaped
        // and reported.
        if (ready > 0 && (fds[0].revents & POLLIN) != 0) {
            int status = 0;
            if (::waitpid(waiter.child, &status, 0) == waiter.child && waiter.onExit) {
                waiter.onExit(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
            }
        }
    }
    waiter.done = true;
}

void DetachedProcessLauncher::dropFinishedWaiters() {
    std::erase_if(mWaiters, [](const std::unique_ptr<Waiter>& waiter) {
        if (!waiter->done) {
            return false;
        }
        waiter->thread.join();
        closeIfOpen(waiter->pidFd);
        return true;
    });
}

}  // namespace shell
