/*
 * Checks the count of threads that are still alive when the program ends. A parked thread with a
 * known name is held alive while the census reads the system's thread names, then released and
 * joined to show that it disappears from the list. Other threads may exist in the test process, so
 * the tests look for particular names or a minimum count instead of an exact total.
 */
#include "framework/threads/ThreadUtils.h"
#include "platform/linux/ThreadCensus.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>

namespace {

/// A named thread that waits until released, so the census sees it alive.
class ParkedThread {
public:
    // Returns after the new thread has set its name; otherwise the census could run first and see
    // the old one. Both waits test a flag, so a signal sent early or a false wake-up does no harm.
    explicit ParkedThread(const std::string& name) {
        mThread = std::thread([this, name] {
            ThreadUtils::setCurrentThreadName(name);
            std::unique_lock lock(mMutex);
            mNamed = true;
            mChanged.notify_all();
            mChanged.wait(lock, [this] { return mReleased; });
        });
        std::unique_lock lock(mMutex);
        mChanged.wait(lock, [this] { return mNamed; });
    }
    // The flag is set under the mutex so that the waiting thread cannot miss it. The join must
    // follow, because destroying a joinable std::thread ends the program, and the thread still
    // uses the members.
    ~ParkedThread() {
        {
            std::lock_guard lock(mMutex);
            mReleased = true;
        }
        mChanged.notify_all();
        mThread.join();
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    bool mNamed = false;
    bool mReleased = false;
    std::thread mThread;
};

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Reads the calling thread's name as the kernel holds it, so that the test can put it back
// afterwards.
std::string ownSystemName() {
    std::ifstream comm("/proc/thread-self/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

TEST(ThreadCensusTest, ALiveThreadIsCountedByItsSystemNameAndTheCallerIsNot) {
    const std::string ownName = ownSystemName();
    {
        ParkedThread parked("Weather downloader thread");
        // Named only now: a thread started after the renaming (a sanitizer's own, say) would inherit the name.
        ThreadUtils::setCurrentThreadName("census caller");
        const std::vector<std::string> names = kivplatform::otherThreadNames();
        ThreadUtils::setCurrentThreadName(ownName);
        // Linux keeps at most 15 characters of a thread name, so "Weather downloader thread" is
        // listed as "Weather downloa".
        EXPECT_TRUE(contains(names, "Weather downloa"));
        EXPECT_FALSE(contains(names, "census caller"));
    }
    // The inner block has joined the thread by now, so its name must be gone.
    EXPECT_FALSE(contains(kivplatform::otherThreadNames(), "Weather downloa"));
}

TEST(ThreadCensusTest, EachThreadStillAliveIsLoggedAtError) {
    kivtest::CapturingLogWriter log;
    ParkedThread parked("left running");
    EXPECT_GE(kivplatform::logThreadsStillRunning(), 1);
    EXPECT_TRUE(log.contains("Thread still running at exit: left running"));
}

TEST(ThreadCensusTest, AMissingTaskFolderCountsNothing) {
    EXPECT_TRUE(kivplatform::otherThreadNames("/nonexistent/task").empty());
}

}  // namespace
