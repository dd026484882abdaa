/*
 * Exercises the file queue of TextData and the times that the text products report. onTileFile
 * queues a path and a processing thread passes it to the virtual ProcessDataFile, so the tests
 * call waitUntilIdle before they look at the results, and the recorded paths are guarded by a
 * mutex. The issue time tests run Sigmet and CAirportWx over a fake descriptor manager, which
 * records the queries and the callbacks registered with it.
 */
#include "framework/time/DateTimeText.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeTime.h"
#include "tests/weather/products/FakeDescriptorManager.h"
#include "tests/weather/text/TextProductTestSupport.h"
#include "weather/text/CAirportWx.h"
#include "weather/text/Sigmet.h"
#include "weather/text/TextData.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

using namespace std::chrono_literals;

/// Records the files it is given; "throw" makes it fail.
class RecordingText final : public TextData {
public:
    RecordingText() : TextData(nullptr, 13) {}
    // The processing thread calls ProcessDataFile and uses the members below, so it has to be
    // stopped here: they are gone by the time the base class destructor runs.
    ~RecordingText() override { stopProcessing(); }

    void ProcessDataFile(const std::string& path) override {
        if (path == "throw") {
            throw std::runtime_error("broken file");
        }
        const std::lock_guard guard(mutex);
        paths.push_back(path);
    }

    std::vector<std::string> taken() {
        const std::lock_guard guard(mutex);
        return paths;
    }

    std::mutex mutex;
    std::vector<std::string> paths;
};

TEST(TextDataTest, FilesAreProcessedInArrivalOrderEachOnce) {
    RecordingText product;
    product.onTileFile("a", 1);
    product.onTileFile("b", 2);
    product.onTileFile("c", 3);
    ASSERT_TRUE(product.waitUntilIdle(5s));
    EXPECT_EQ(product.taken(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST(TextDataTest, AFailingFileIsLoggedAndTheNextOneProcessed) {
    kivtest::CapturingLogWriter log;
    RecordingText product;
    // The exception may end neither the thread nor the queue: the file behind it still has to come
    // through.
    product.onTileFile("throw", 0);
    product.onTileFile("next", 0);
    ASSERT_TRUE(product.waitUntilIdle(5s));
    EXPECT_EQ(product.taken(), (std::vector<std::string>{"next"}));
    EXPECT_TRUE(log.contains("broken file"));
}

TEST(TextDataTest, TimeIsAlwaysTheCurrentTime) {
    kivtest::FakeTime clock(1800000000);
    RecordingText product;
    wxtexttest::ObserverCount observer;
    product.addObserver(observer.binding());
    // The given time is dropped, and since nothing changed the observer is not called either.
    product.setTime(1700000000);
    EXPECT_EQ(product.getSelectedTime(), 1800000000);
    EXPECT_EQ(observer.calls, 0);
    EXPECT_EQ(product.getIssueTime(1, 2), 0);  // no descriptor manager
}

TEST(TextDataTest, DestroyingAWaitingProductReturnsPromptly) {
    // The start message awaited below is captured at debug level, so the log is set to it before
    // the product starts its thread.
    kivtest::CapturingLogWriter log{zuz::LOG_DEBG};
    auto product = std::make_unique<RecordingText>();
    // The thread logs its start right before it takes its lock and waits.
    ASSERT_TRUE(kivtest::eventually([&] { return log.contains("TextData::ProcessNewDataThread started."); }));
    const auto start = std::chrono::steady_clock::now();
    product.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

TEST(TextDataTest, QueuedFilesAreDroppedAtStop) {
    // Many files queued right before the destructor: it must neither hang nor crash.
    auto product = std::make_unique<RecordingText>();
    for (int i = 0; i < 1000; ++i) {
        product->onTileFile("file" + std::to_string(i), 0);
    }
    product.reset();
    SUCCEED();
}

}  // namespace

namespace {

TEST(TextDataIssueTimeTest, TextProductsAskAtTheCurrentTime) {
    kivtest::FakeTime clock(1800000000);
    wxproducttest::FakeDescriptorManager manager;
    std::vector<std::int64_t> asked;
    manager.issueTimes = [&asked](const std::string&, std::int64_t ref, std::int64_t frame) {
        asked.push_back(ref);
        asked.push_back(frame);
        return std::int64_t{1799999000};
    };
    Sigmet sigmets(&manager);
    CAirportWx airports(&manager);
    EXPECT_EQ(sigmets.getIssueTime(5, 6), 1799999000);
    EXPECT_EQ(sigmets.getCurrentIssueTime(), 1799999000);
    EXPECT_EQ(airports.getIssueTime(7, 8), 1799999000);  // asked for the METAR source
    EXPECT_EQ(manager.issueQueries, (std::vector<std::string>{"Sigmetsi", "Sigmetsi", "Metarsi"}));
    // Three queries push a reference time and a frame time each, which makes six entries. All are
    // the clock's time; the arguments 5 to 8 must not get through.
    EXPECT_EQ(asked, std::vector<std::int64_t>(6, 1800000000));
    // The products follow the new data of their sources and leave when destroyed.
    EXPECT_TRUE(manager.hasCallback("Sigmetsi"));
    EXPECT_TRUE(manager.hasCallback("Tafsi"));
    EXPECT_TRUE(manager.hasCallback("DATISTi"));
}

// Reports of a day stay stored; the panel names the issue of the newest, which is the one drawn.
TEST(TextDataIssueTimeTest, TheCurrentIssueTimeIsTheNewestStoredIssueNotLaterThanNow) {
    const std::int64_t now = 1800000000;
    kivtest::FakeTime clock(now);
    wxproducttest::FakeDescriptorManager manager;
    // The frame search answers two hours back, so its answer differs from the stored issue
    // expected first.
    manager.issueTimes = [now](const std::string&, std::int64_t, std::int64_t) { return now - 7200; };
    // The list is unsorted: now - 60 has to win by its value, not by its place, and now + 600 is
    // out because it lies ahead of the clock.
    manager.storedIssues["Sigmetsi"] = {now - 7200, now - 60, now - 3600, now + 600};
    Sigmet sigmets(&manager);
    EXPECT_EQ(sigmets.getCurrentIssueTime(), now - 60);

    manager.storedIssues["Sigmetsi"] = {now + 600};
    EXPECT_EQ(sigmets.getCurrentIssueTime(), now - 7200) << "without a stored issue the frame search answers";
}

TEST(TextDataIssueTimeTest, DestroyedProductsLeaveTheDescriptorManager) {
    // The manager is declared first so that it outlives both products, which take their callbacks
    // out of it when they are destroyed.
    wxproducttest::FakeDescriptorManager manager;
    { CAirportWx airports(&manager); }
    { Sigmet sigmets(&manager); }
    EXPECT_FALSE(manager.hasCallback("Metarsi"));
    EXPECT_FALSE(manager.hasCallback("Sigmetsi"));
}

}  // namespace
