#pragma once

#include "platform/shell/IProcessLauncher.h"

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace shell {

/// Starts programs through posix_spawn (never a shell) and reaps each of them on a
/// waiter thread, so that no child is left a zombie while the program runs. The
/// destructor stops the waiters without waiting for the children: a child still
/// running then outlives the program and is reaped by the system.
class DetachedProcessLauncher final : public IProcessLauncher {
public:
    /// `opener` is looked up on PATH and receives the target as its one argument.
    explicit DetachedProcessLauncher(std::string opener = "xdg-open");
    ~DetachedProcessLauncher() override;
    DetachedProcessLauncher(const DetachedProcessLauncher&) = delete;
    DetachedProcessLauncher& operator=(const DetachedProcessLauncher&) = delete;

    bool spawnDetached(const std::string& program, const std::vector<std::string>& args,
                       ExitHandler onExit = {}) override;
    bool openWithDefaultApp(const std::string& target, ExitHandler onExit = {}) override;

private:
    struct Waiter;

    bool start(const std::vector<std::string>& argv, bool searchPath, ExitHandler onExit);
    void wait(Waiter& waiter) const;
    void dropFinishedWaiters();

    std::string mOpener;
    /// Readable once the launcher stops; every waiter polls it beside its child.
    int mStopFd = -1;
    std::mutex mMutex;
    std::vector<std::unique_ptr<Waiter>> mWaiters;
};

}  // namespace shell
