// The airport-weather and SIGMET readers decode a file without the lock the screens and the
// map read through, while the periodic thread ages what is stored: run together, no reader
// may see a store half changed, and what is left is what reading the files one after another
// leaves.
#include "framework/time/DateTimeText.h"
#include "tests/support/FakeTime.h"
#include "tests/support/TempDir.h"
#include "weather/text/CAirportWx.h"
#include "weather/text/Sigmet.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace textstorethreadstest {
namespace {

constexpr int kRounds = 10;

/// Reads every file kRounds times on one thread while another runs the periodic pass, and reads
/// the store on this one until the files are done.
template <typename Product, typename Periodic, typename Read>
void readAtOnce(Product& product, const std::vector<std::string>& files, Periodic periodic, Read read) {
    std::atomic<bool> done{false};
    std::thread reading([&] {
        for (int round = 0; round < kRounds; ++round) {
            for (const std::string& file : files) {
                product.ProcessDataFile(file);
            }
        }
        done = true;
    });
    std::thread aging([&] {
        while (!done) {
            periodic();
        }
    });
    std::size_t reads = 0;
    while (!done) {
        read();
        ++reads;
    }
    reading.join();
    aging.join();
    EXPECT_GT(reads, 0U);
}

/// METARs of 20 airports, two of each, at hh:mm of 10 December 2026.
std::string metars(const std::string& hourAndMinute) {
    std::string content = "HEADER";
    for (int i = 0; i < 40; ++i) {
        content += "#261210" + hourAndMinute + " K" + std::string(3, static_cast<char>('A' + i % 20)) +
                   " 9999 240 5 25 050 M" + std::to_string(i);
    }
    return content;
}

TEST(TextStoreThreadsTest, AirportWeatherIsReadAgedAndShownAtOnce) {
    const kivtest::FakeTime clock(parseIsoDateTime("20261210T120000", false));
    const kivtest::TempDir dir;
    const std::vector<std::string> files{(dir / "metars_1.wdp").string(), (dir / "metars_2.wdp").string()};
    // 12:00 now: the METARs of 10:40 are outdated at the first expiry check, those of 11:50 are not.
    kivtest::writeFile(files[0], metars("1040"));
    kivtest::writeFile(files[1], metars("1150"));

    CAirportWx product(nullptr);
    bool newestFirst = true;
    readAtOnce(
        product, files, [&] { product.CheckExpiry(); },
        [&] {
            AirportWxRecord record;
            if (product.GetAirportWx("KAAA", record) && record.metars.size() > 1) {
                newestFirst = newestFirst && record.metars.front().time >= record.metars.back().time;
            }
            MetarInfo info;
            product.GetMetarInfo("KBBB", info);
        });
    EXPECT_TRUE(newestFirst);

    CAirportWx alone(nullptr);
    for (int round = 0; round < kRounds; ++round) {
        for (const std::string& file : files) {
            alone.ProcessDataFile(file);
        }
    }
    // A last pass on both: one may have ended before the last file.
    product.CheckExpiry();
    alone.CheckExpiry();
    for (const char* icao : {"KAAA", "KTTT"}) {
        AirportWxRecord left;
        AirportWxRecord expected;
        ASSERT_TRUE(product.GetAirportWx(icao, left));
        ASSERT_TRUE(alone.GetAirportWx(icao, expected));
        ASSERT_EQ(left.metars.size(), expected.metars.size()) << icao;
        auto want = expected.metars.begin();
        for (const MetarReport& got : left.metars) {
            EXPECT_EQ(got.reportText, want->reportText) << icao;
            EXPECT_EQ(got.time, want->time) << icao;
            EXPECT_EQ(got.outdated, got.time < parseIsoDateTime("20261210T104500", false)) << icao;
            ++want;
        }
    }
}

std::string sigmets(int first) {
    std::string content;
    for (int i = first; i < first + 40; ++i) {
        // Half of them end at noon and go at the first periodic pass after it.
        content += std::string(i % 2 == 0 ? "2612101200" : "2612101600") + "\n2\n10 47\n11 48\nEDWW SIGMET " +
                   std::to_string(i) + " VALID 101000/101600 EDZH-\nEDWW BREMEN FIR SEV TURB\n#";
    }
    return content;
}

TEST(TextStoreThreadsTest, SigmetsAreReadPurgedAndDrawnAtOnce) {
    kivtest::FakeTime clock(parseIsoDateTime("20261210T120000", false));
    const kivtest::TempDir dir;
    const std::vector<std::string> files{(dir / "sigmets_1.wdp").string(), (dir / "sigmets_2.wdp").string()};
    kivtest::writeFile(files[0], sigmets(0));
    kivtest::writeFile(files[1], sigmets(20));

    Sigmet product(nullptr);
    bool ordered = true;
    readAtOnce(
        product, files, [&] { product.PurgeExpired(); },
        [&] {
            std::vector<TextProductInfo> all;
            product.GetSigmetVector(all);
            for (std::size_t i = 1; i < all.size(); ++i) {
                ordered = ordered && all[i - 1].header < all[i].header;
            }
            product.getCurrentIssueTime();
        });
    EXPECT_TRUE(ordered);

    std::vector<TextProductInfo> left;
    product.GetSigmetVector(left);
    EXPECT_EQ(left.size(), 60U);  // none has ended yet
    clock.advance(1);
    product.PurgeExpired();
    product.GetSigmetVector(left);
    EXPECT_EQ(left.size(), 30U);
}

}  // namespace
}  // namespace textstorethreadstest
