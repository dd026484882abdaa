/*
 * Checks that a DirectoryLoader lists folders off the test's thread, hands over only the newest
 * request's entries, ends a running listing on destruction and keeps working after a listing
 * throws. The listers are lambdas that touch no file system; what they share with a test is atomic
 * or guarded by a mutex. A test calls load, which numbers the request, then polls takeResults
 * until entries arrive.
 */
#include "Zava/Graphics/GUI/Components/DirectoryLoader.h"
#include "tests/support/Eventually.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

/// A lister that answers with the request's path, and can hold a load back
/// until the test lets it go.
class GatedLister {
public:
    Gui::DirectoryLoader::Lister lister() {
        // The lambda keeps a pointer to this object, so the gate has to be declared before the
        // loader and thus destroyed after it.
        return [this](const Gui::FolderRequest& request, const std::atomic<bool>&) {
            std::unique_lock<std::mutex> lock(mMutex);
            ++mStarted;
            mChanged.notify_all();
            if (request.path == held) {
                // Waiting gives up the mutex, so waitStarted and release can lock it meanwhile.
                mChanged.wait(lock, [this] { return mReleased; });
            }
            return std::vector<DirectoryEntry>{{request.path, request.path, "", DirectoryEntry::TYPE_FOLDER}};
        };
    }
    void waitStarted(int count) {
        std::unique_lock<std::mutex> lock(mMutex);
        mChanged.wait_for(lock, kivtest::kEventuallyLimit, [&] { return mStarted >= count; });
    }
    void release() {
        {
            const std::lock_guard<std::mutex> lock(mMutex);
            mReleased = true;
        }
        mChanged.notify_all();
    }

    // Set it before the first load: the test writes it without the mutex, and the lister reads it
    // on another thread.
    std::string held;

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    int mStarted = 0;
    bool mReleased = false;
};

std::vector<DirectoryEntry> waitForResults(Gui::DirectoryLoader& loader) {
    std::vector<DirectoryEntry> entries;
    EXPECT_TRUE(kivtest::eventually([&] { return loader.takeResults(entries); }));
    return entries;
}

TEST(DirectoryLoaderTest, OnlyTheLatestOfTwoQuickLoadsIsDelivered) {
    GatedLister gate;
    gate.held = "/first";
    Gui::DirectoryLoader loader(gate.lister());
    EXPECT_EQ(loader.load({"/first", "*.xml", "", true}), 1);
    // Without this wait the second request could replace the first before its listing began, and
    // no late result would be tested.
    gate.waitStarted(1);
    EXPECT_EQ(loader.load({"/second", "*.xml", "", true}), 2);
    // The first finishes after the second was asked for.
    gate.release();
    const auto entries = waitForResults(loader);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "/second");
    std::vector<DirectoryEntry> more;
    EXPECT_FALSE(loader.takeResults(more));
}

TEST(DirectoryLoaderTest, AStaleDeliveryIsDropped) {
    GatedLister gate;
    Gui::DirectoryLoader loader(gate.lister());
    loader.load({"/a", "*", "", true});
    waitForResults(loader);
    loader.load({"/b", "*", "", true});
    waitForResults(loader);
    // The two loads took generations 1 and 2, so a delivery marked 1 is out of date.
    loader.deliver({{"old", "old", "", 1}}, 1);
    EXPECT_FALSE(loader.resultsReady());
    loader.deliver({{"new", "new", "", 1}}, loader.generation());
    const auto entries = waitForResults(loader);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "new");
}

TEST(DirectoryLoaderTest, DestroyingWhileALoadRunsStopsItPromptly) {
    std::atomic<int> listed{0};
    std::atomic<bool> running{false};
    auto loader = std::make_unique<Gui::DirectoryLoader>([&](const Gui::FolderRequest&, const std::atomic<bool>& stop) {
        running = true;
        std::vector<DirectoryEntry> entries;
        // An endless folder: only the stop ends it.
        while (!stop.load()) {
            entries.push_back({"f", "f", "", DirectoryEntry::TYPE_FILE});
            ++listed;
        }
        return entries;
    });
    loader->load({"/big", "*", "", true});
    ASSERT_TRUE(kivtest::eventually([&] { return running.load() && listed.load() > 100; }));
    const auto before = std::chrono::steady_clock::now();
    // The lister leaves its loop only on the stop flag, so a destructor that waited without
    // raising it would hang here.
    loader.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - before, kivtest::kEventuallyLimit);
}

TEST(DirectoryLoaderTest, AFailingListingIsLoggedAndTheThreadServesOn) {
    // An exception that left the loader's thread function would end the whole process.
    Gui::DirectoryLoader loader([](const Gui::FolderRequest& request, const std::atomic<bool>&) {
        if (request.path == "/bad") {
            throw std::runtime_error("unreadable");
        }
        return std::vector<DirectoryEntry>{{"ok", "ok", "", 1}};
    });
    loader.load({"/bad", "*", "", true});
    loader.load({"/good", "*", "", true});
    const auto entries = waitForResults(loader);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "ok");
}

}  // namespace
