// The index answers as comparing with every report would, also where many reports crowd one
// square of its grid and where positions lie the tolerance apart exactly.
#include "weather/text/SamePirepIndex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <limits>
#include <random>
#include <vector>

namespace samepirepindextest {
namespace {

// Caption, value and symbols are the same in all reports built here, so two of them can differ
// only in position and body unless a test changes them afterwards.
TextProductInfo report(double latitude, double longitude, const char* body = "UA /OV ABC") {
    TextProductInfo info;
    info.points.emplace_back(latitude, longitude);
    info.caption = "B738";
    info.value = 350;
    info.symbolIds = {100, 203};
    info.body = body;
    return info;
}

/// Compares with each report, the way the index must answer.
bool containedByComparing(const std::deque<TextProductInfo>& reports, const TextProductInfo& wanted) {
    for (const TextProductInfo& stored : reports) {
        if (SamePirepIndex::samePirep(stored, wanted)) {
            return true;
        }
    }
    return false;
}

// The pointers refer to the deque's own elements, so the deque has to outlive their use.
std::vector<const TextProductInfo*> pointersTo(const std::deque<TextProductInfo>& reports) {
    std::vector<const TextProductInfo*> pointers;
    for (const TextProductInfo& stored : reports) {
        pointers.push_back(&stored);
    }
    return pointers;
}

TEST(SamePirepIndexTest, ACrowdedSquareIsSearchedToTheToleranceExactly) {
    // Ten reports on one latitude, too many to look at each; 0.0001 - 0 is the tolerance exactly.
    std::deque<TextProductInfo> stored;
    for (int i = 0; i < 10; ++i) {
        stored.push_back(report(0.0001, 0.00001 * i));
    }
    const SamePirepIndex index(pointersTo(stored));
    // Stored longitudes run from 0 to 0.00009. The first two queries lie 0.0001 below and above
    // the stored latitude, and the third lies 0.0001 from the last longitude; all three count as
    // the same. The next two are 0.000101 away and don't. The last is close enough but has another
    // body.
    EXPECT_TRUE(index.containsSame(report(0, 0.00005)));
    EXPECT_TRUE(index.containsSame(report(0.0002, 0.00005)));
    EXPECT_TRUE(index.containsSame(report(0.0001, 0.00019)));
    EXPECT_FALSE(index.containsSame(report(-0.000001, 0.00005)));
    EXPECT_FALSE(index.containsSame(report(0.0001, 0.000191)));
    EXPECT_FALSE(index.containsSame(report(0, 0.00005, "OTHER")));
}

TEST(SamePirepIndexTest, AnswersAsComparingWithEveryReport) {
    std::mt19937 random(11);
    const auto pick = [&random](unsigned choices) { return static_cast<int>(random() % choices); };
    // Steps that put many reports in one square, some the tolerance apart, others just beyond.
    const double steps[] = {0.000005, 0.00001, 0.00005, 0.0001, 0.00011, 0.0002};
    const auto crowded = [&] {
        const double step = steps[pick(6)];
        // Zero gives differences that hit the tolerance exactly; -33.9 brings in negative
        // coordinates and rounding.
        const double base = pick(2) == 0 ? 0.0 : -33.9;
        return report(base + step * pick(12), base + step * pick(12), pick(4) == 0 ? "OTHER" : "UA /OV ABC");
    };
    for (int round = 0; round < 20; ++round) {
        std::deque<TextProductInfo> stored;
        // Between 0 and 399 reports at the start, so the index may also begin empty.
        for (int i = pick(400); i > 0; --i) {
            stored.push_back(crowded());
        }
        SamePirepIndex index(pointersTo(stored));
        // A deque because push_back leaves references to its elements valid: a report passed to
        // add stays where it is while more follow.
        std::deque<TextProductInfo> added;
        for (int i = 0; i < 400; ++i) {
            const TextProductInfo wanted = crowded();
            const bool expected = containedByComparing(stored, wanted) || containedByComparing(added, wanted);
            ASSERT_EQ(index.containsSame(wanted), expected)
                << "round " << round << ": " << wanted.points[0].latitude << " " << wanted.points[0].longitude;
            // Adds what was not found, as a merge does, so later queries must also find reports
            // that came in through add.
            if (!expected) {
                added.push_back(wanted);
                index.add(added.back());
            }
        }
    }
}

TEST(SamePirepIndexTest, ReportsWithoutPositionAndPositionsThatAreNoNumbers) {
    std::deque<TextProductInfo> stored;
    stored.push_back(report(47, 8));
    stored.back().points.clear();
    stored.push_back(report(std::numeric_limits<double>::quiet_NaN(), 8));
    stored.push_back(report(std::numeric_limits<double>::infinity(), 8));
    SamePirepIndex index(pointersTo(stored));

    TextProductInfo unplaced = report(0, 0);
    unplaced.points.clear();
    // Two reports without a position are the same if the rest agrees.
    EXPECT_TRUE(index.containsSame(unplaced));
    EXPECT_FALSE(index.containsSame(report(47, 8)));  // the stored one has no position
    // A comparison with NaN is false, and infinity minus infinity is NaN, so neither lies within
    // the tolerance even of its own equal.
    EXPECT_FALSE(index.containsSame(report(std::numeric_limits<double>::quiet_NaN(), 8)));
    EXPECT_FALSE(index.containsSame(report(std::numeric_limits<double>::infinity(), 8)));

    const TextProductInfo placed = report(-47, -8);
    // Entries without a usable position must not keep the index from taking and finding ordinary
    // ones: 0.00005 away is found, 0.00015 is not.
    index.add(placed);
    EXPECT_TRUE(index.containsSame(report(-47.00005, -7.99995)));
    EXPECT_FALSE(index.containsSame(report(-47.00015, -8)));
}

}  // namespace
}  // namespace samepirepindextest
