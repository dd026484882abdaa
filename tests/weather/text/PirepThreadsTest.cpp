// A merge compares a file's reports with the stored ones without the lock the map draws
// through, while the periodic thread purges: run together, no draw may see the store half
// changed, and the reports left are those that reading the files one after another leaves.
#include "framework/time/DateTimeText.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempDir.h"
#include "weather/text/Pirep.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace pirepthreadstest {
namespace {

/// Reports at hh:mm, hh:mm+1 and hh:mm+2 of 10 December 2026.
std::string reports(int count, int hourAndMinute) {
    std::string content;
    char header[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(header, sizeof header, "261210%04d %d 8 3 3 1 A", hourAndMinute + i % 3, 47 + i % 40);
        content += header + std::string("\nR") + std::to_string(i) + "#";
    }
    return content;
}

std::vector<TextProductInfo> drawn(Pirep& product) {
    std::vector<TextProductInfo> all;
    product.GetPirepVector(all);
    return all;
}

TEST(PirepThreadsTest, MergesDrawsAndPurgesAtOnce) {
    // 10:00 now: the reports of 07:30-07:32 are older than two hours, those of 08:40-08:42 are not.
    const kivtest::FakeTime clock(parseIsoDateTime("20261210T100000", false));
    const kivtest::TempDir dir;
    const std::vector<std::string> files{(dir / "old.wdp").string(), (dir / "recent.wdp").string()};
    kivtest::writeFile(files[0], reports(60, 730));
    kivtest::writeFile(files[1], reports(60, 840));

    Pirep product(nullptr);
    std::atomic<bool> merged{false};
    std::thread merging([&] {
        for (int round = 0; round < 10; ++round) {
            for (const std::string& file : files) {
                product.ProcessDataFile(file);
            }
        }
        merged = true;
    });
    std::thread purging([&] {
        while (!merged) {
            product.PurgeOld();
        }
    });
    std::size_t draws = 0;
    bool ordered = true;
    while (!merged) {
        const auto all = drawn(product);
        for (std::size_t i = 1; i < all.size(); ++i) {
            ordered = ordered && all[i - 1].time <= all[i].time;
        }
        ++draws;
    }
    merging.join();
    purging.join();
    EXPECT_TRUE(ordered);
    EXPECT_GT(draws, 0U);

    product.PurgeOld();
    Pirep alone(nullptr);
    for (const std::string& file : files) {
        alone.ProcessDataFile(file);
    }
    alone.PurgeOld();
    const auto left = drawn(product);
    const auto expected = drawn(alone);
    ASSERT_EQ(left.size(), expected.size());
    for (std::size_t i = 0; i < left.size(); ++i) {
        EXPECT_EQ(left[i].body, expected[i].body) << i;
        EXPECT_EQ(left[i].time, expected[i].time) << i;
    }
}

}  // namespace
}  // namespace pirepthreadstest
