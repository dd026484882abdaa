/*
 * Checks thread naming by comparing the full name kept for the log with the one the system holds,
 * read back through pthread_getname_np.
 */
#include "framework/threads/ThreadUtils.h"

#include <gtest/gtest.h>

#include <future>
#include <pthread.h>
#include <string>
#include <thread>

namespace {

std::string systemName(pthread_t thread) {
    // Wider than the 16 bytes Linux allows with the terminator, so the cut seen is not the
    // buffer's.
    char name[32] = {};
    pthread_getname_np(thread, name, sizeof name);
    return name;
}

TEST(ThreadUtilsTest, SystemGetsFifteenBytesAndTheLogKeepsTheFullName) {
    // A fresh thread starts without a name, and the names given here end with it.
    std::thread([] {
        EXPECT_EQ(ThreadUtils::currentThreadName(), "");
        ThreadUtils::setCurrentThreadName("EfbClient - MessageProcessingThread");
        EXPECT_EQ(ThreadUtils::currentThreadName(), "EfbClient - MessageProcessingThread");
        EXPECT_EQ(systemName(pthread_self()), "EfbClient - Mes");

        ThreadUtils::setCurrentThreadName("Main thread");
        EXPECT_EQ(systemName(pthread_self()), "Main thread");
    }).join();
}

TEST(ThreadUtilsTest, NamesAnotherThreadByItsId) {
    std::promise<std::uint32_t> id;
    std::promise<void> done;
    std::thread other([&] {
        id.set_value(ThreadUtils::currentThreadId());
        // Keeps the thread alive until its name has been read back.
        done.get_future().wait();
    });
    ThreadUtils::setThreadName(id.get_future().get(), "WxDownloader - Download thread");
    EXPECT_EQ(systemName(other.native_handle()), "WxDownloader - ");
    done.set_value();
    other.join();
}

TEST(ThreadUtilsTest, NamingNeverFailsLoudly) {
    std::uint32_t gone = 0;
    std::thread([&] { gone = ThreadUtils::currentThreadId(); }).join();
    // The thread has already been joined, so its id may name nothing.
    EXPECT_NO_THROW(ThreadUtils::setThreadName(gone, "Gone thread"));
    EXPECT_NO_THROW(ThreadUtils::setThreadName(0x7ffffffe, "No such thread"));
    EXPECT_NO_THROW(ThreadUtils::setThreadName(ThreadUtils::currentThreadId(), nullptr));
}

}  // namespace
