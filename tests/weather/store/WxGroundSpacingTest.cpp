// What a request still asks for, against a ground service that sends each product's frames at a spacing of
// its own: sparser than Kiv asks, as often, more often, or valid for less than their spacing.
#include "tests/weather/store/WxStoreFixture.h"

#include "tests/support/TempDir.h"

#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace wxstoretest {
namespace groundspacingtest {
namespace {

constexpr const char* kTile = "26-5";
/// The span each request covers back from now, as a "-1 hr" setting does.
constexpr std::int64_t kSpan = 3600;

/// How a ground service sends one product's frames, and how often Kiv asks for them.
struct Spacing {
    const char* name;
    const char* product;
    std::int64_t sentEvery;
    std::int64_t validFor;
    std::int64_t askedEvery;
    /// The ground sends no more often than Kiv asks, so each time asked whose frame Kiv lacks is asked for.
    /// When it sends more often, Kiv keeps to its own spacing: a frame sent between two it asks for may wait.
    bool everyLackingFrameAsked;
};

void PrintTo(const Spacing& spacing, std::ostream* out) {
    *out << spacing.name;
}

const Spacing kSpacings[] = {
    {"SparserThanAsked", "Satellite07", 900, 900, 600, true},
    {"ThreeTimesSparserThanAsked", "Satellite07", 900, 900, 300, true},
    {"SparserThanAskedOffTheirBeat", "Satellite07", 900, 900, 420, true},
    // Valid longer than the product's listed sample of 15 minutes.
    {"ThreeTimesSparserThanAskedAndLongerThanListed", "Satellite07", 1800, 1800, 600, true},
    {"ShorterThanTheirSpacing", "Lightning", 600, 300, 600, true},
    {"AsAsked", "MetRadar", 300, 300, 300, true},
    {"OverlappingAsAsked", "Europe", 600, 900, 600, true},
    {"OverlappingAndDenserThanAsked", "Europe", 300, 900, 600, false},
};

/// A ground service that has a frame of the product at every multiple of its spacing, issued at its start.
class RegularGround {
public:
    explicit RegularGround(const Spacing& spacing) : mSpacing(spacing) {}

    /// The frame a request for the time is answered with: the newest one valid then; none in a gap.
    std::optional<WxTimeRange> answer(std::int64_t time) const {
        const std::int64_t start = time - time % mSpacing.sentEvery;
        if (time >= start + mSpacing.validFor) {
            return std::nullopt;
        }
        return WxTimeRange(start, start + mSpacing.validFor);
    }

    kivtest::WxPackageBuilder package(const WxTimeRange& frame) const {
        kivtest::WxPackageBuilder built;
        built.tile(mSpacing.product, frame.start, frame.start, frame.end,
                   {kTile, "frame " + std::to_string(frame.start), false, "", "", ""});
        return built;
    }

private:
    Spacing mSpacing;
};

class WxGroundSpacingTest : public WxStoreTest, public ::testing::WithParamInterface<Spacing> {
protected:
    /// The times a request made at the moment asks for, oldest first.
    std::vector<std::int64_t> askedTimes(std::int64_t now) const {
        std::vector<std::int64_t> times;
        for (std::int64_t back = kSpan - kSpan % GetParam().askedEvery; back >= 0; back -= GetParam().askedEvery) {
            times.push_back(now - back);
        }
        return times;
    }

    std::set<std::int64_t> stillAsked(Zava::WxDescriptorManager& manager, const std::vector<std::int64_t>& times) {
        WxDescriptorSet missing;
        EXPECT_EQ(manager.selectMissing(framesRequest(GetParam().product, times, kTile), missing, 0), 0);
        const std::vector<std::int64_t> asked = askedFrames(missing, GetParam().product);
        return std::set<std::int64_t>(asked.begin(), asked.end());
    }

    /// Stores the ground's answer to each time; the starts of the frames it sent are kept in `sent`.
    void answer(Zava::WxDescriptorManager& manager, const std::set<std::int64_t>& asked) {
        for (const std::int64_t time : asked) {
            const std::optional<WxTimeRange> frame = ground.answer(time);
            if (frame && sent.insert(frame->start).second) {
                store(manager, ground.package(*frame));
            }
        }
    }

    /// Whether the ground would answer the time with a frame it sent already.
    bool sentAlready(std::int64_t time) const {
        const std::optional<WxTimeRange> frame = ground.answer(time);
        return frame && sent.count(frame->start) != 0;
    }

    static std::string askedAt(std::int64_t time, std::int64_t now) {
        return "the time now" + std::string(time < now ? "" : "+") + std::to_string(time - now);
    }

    RegularGround ground{GetParam()};
    std::set<std::int64_t> sent;
    /// Off the beat of every spacing above.
    const std::int64_t start = T + 130;
};

TEST_P(WxGroundSpacingTest, EachUpdateAsksForEveryFrameNotSentAndForNoneSent) {
    auto manager = makeManager();
    // Updates every five minutes for two hours.
    for (std::int64_t now = start; now <= start + 7200; now += 300) {
        clock.set(now);
        const std::vector<std::int64_t> times = askedTimes(now);
        const std::set<std::int64_t> asked = stillAsked(*manager, times);
        for (const std::int64_t time : times) {
            SCOPED_TRACE(askedAt(time, now) + " in the update at start+" + std::to_string(now - start));
            if (sentAlready(time)) {
                EXPECT_EQ(asked.count(time), 0u) << "the ground sent its frame already";
            } else if (GetParam().everyLackingFrameAsked) {
                EXPECT_EQ(asked.count(time), 1u) << (ground.answer(time) ? "a frame not sent yet" : "a gap");
            }
        }
        answer(*manager, asked);
        // Once the answers are in, only the gaps are left: nothing keeps the request waiting.
        for (const std::int64_t time : stillAsked(*manager, times)) {
            EXPECT_FALSE(ground.answer(time)) << askedAt(time, now) << " in the update at start+" << now - start;
        }
    }
}

TEST_P(WxGroundSpacingTest, ADownloadCutAfterAnyFrameIsAskedAgainForEveryFrameItLacks) {
    clock.set(start);
    const std::vector<std::int64_t> times = askedTimes(start);
    for (const bool oldestFirst : {true, false}) {
        for (std::size_t received = 1; received < times.size(); ++received) {
            SCOPED_TRACE(std::string(oldestFirst ? "oldest" : "newest") + " first, cut after " +
                         std::to_string(received) + " answers");
            std::filesystem::remove_all(dataFolder);
            sent.clear();
            auto manager = makeManager();
            std::set<std::int64_t> before;
            for (std::size_t i = 0; i < received; ++i) {
                before.insert(oldestFirst ? times[i] : times[times.size() - 1 - i]);
            }
            answer(*manager, before);

            const std::set<std::int64_t> asked = stillAsked(*manager, times);
            for (const std::int64_t time : times) {
                SCOPED_TRACE(askedAt(time, start));
                if (!sentAlready(time)) {
                    EXPECT_EQ(asked.count(time), 1u) << "the cut left it out";
                } else if (sent.size() > 1) {
                    EXPECT_EQ(asked.count(time), 0u) << "it came before the cut";
                }
                // With a single frame of the series stored, the store cannot tell a cut series of overlapping
                // frames from frames sent less often than asked: it asks, and at worst that frame comes again.
            }
            answer(*manager, asked);
            for (const std::int64_t time : stillAsked(*manager, times)) {
                EXPECT_FALSE(ground.answer(time)) << askedAt(time, start) << " is not asked again once it came";
            }
        }
    }
}

TEST_P(WxGroundSpacingTest, AFrameMissingInTheMiddleOfTheSeriesIsAskedAtTheNextUpdate) {
    clock.set(start);
    const std::vector<std::int64_t> times = askedTimes(start);
    std::vector<WxTimeRange> series;
    for (const std::int64_t time : times) {
        const std::optional<WxTimeRange> frame = ground.answer(time);
        if (frame && (series.empty() || series.back().start != frame->start)) {
            series.push_back(*frame);
        }
    }
    ASSERT_GE(series.size(), 3u);
    for (std::size_t lacking = 1; lacking + 1 < series.size(); ++lacking) {
        // Its two neighbours alone show no two frames of the ground in a row; the whole series less it does.
        for (const bool neighboursOnly : {true, false}) {
            SCOPED_TRACE("frame " + std::to_string(lacking) + " of " + std::to_string(series.size()) + " lacking, " +
                         (neighboursOnly ? "only its neighbours stored" : "the rest of the series stored"));
            std::filesystem::remove_all(dataFolder);
            sent.clear();
            auto manager = makeManager();
            for (std::size_t i = 0; i < series.size(); ++i) {
                const bool neighbour = i + 1 == lacking || i == lacking + 1;
                if (i != lacking && (neighbour || !neighboursOnly)) {
                    store(*manager, ground.package(series[i]));
                    sent.insert(series[i].start);
                }
            }

            const std::set<std::int64_t> asked = stillAsked(*manager, times);
            for (const std::int64_t time : times) {
                SCOPED_TRACE(askedAt(time, start));
                const std::optional<WxTimeRange> frame = ground.answer(time);
                if (sentAlready(time)) {
                    EXPECT_EQ(asked.count(time), 0u) << "it was stored already";
                } else if (frame && frame->start == series[lacking].start) {
                    EXPECT_EQ(asked.count(time), 1u) << "the frame missing in the middle";
                } else if (GetParam().everyLackingFrameAsked) {
                    EXPECT_EQ(asked.count(time), 1u) << (frame ? "a frame not stored" : "a gap");
                }
            }
            answer(*manager, asked);
            for (const std::int64_t time : stillAsked(*manager, times)) {
                EXPECT_FALSE(ground.answer(time)) << askedAt(time, start) << " is not asked again once it came";
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Spacings, WxGroundSpacingTest, ::testing::ValuesIn(kSpacings),
                         [](const ::testing::TestParamInfo<Spacing>& info) { return std::string(info.param.name); });

TEST_F(WxStoreTest, OneFrameThatCoversEveryTimeAskedHoldsThemAll) {
    // Satellite valid 15 minutes and sent every 15, asked for the last 10 minutes: both times asked fall in
    // one frame, which the ground sends for each of them.
    const std::int64_t now = T + 700;
    clock.set(now);
    auto manager = makeManager();
    kivtest::WxPackageBuilder package;
    package.tile("Satellite07", T, T, T + 900, {kTile, "frame", false, "", "", ""});
    store(*manager, package);
    WxDescriptorSet missing;
    ASSERT_EQ(manager->selectMissing(framesRequest("Satellite07", {now - 600, now}, kTile), missing, 0), 0);
    EXPECT_TRUE(missing.empty());
}

TEST_F(WxStoreTest, AnOverlappingFrameWhoseFileDoesNotUnpackAtStartIsAskedAtTheNextUpdate) {
    // Radar valid 15 minutes, one every 10: frames 0, 10 and 20 stored; at the next start frame 10's file
    // does not unpack, and the store holds only its two neighbours.
    const RegularGround ground(Spacing{"", "Europe", 600, 900, 600, true});
    const std::vector<std::int64_t> times = {T + 130, T + 730, T + 1330};
    clock.set(times.back());
    {
        auto manager = makeManager();
        for (const std::int64_t time : times) {
            store(*manager, ground.package(*ground.answer(time)));
        }
    }
    const std::string name =
        std::filesystem::path(kivtest::WxPackageBuilder::fileName("Europe", kTile, T + 600, false)).filename();
    std::optional<std::filesystem::path> stored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dataFolder)) {
        if (entry.path().filename() == name) {
            stored = entry.path();
        }
    }
    ASSERT_TRUE(stored) << name;
    std::filesystem::remove(*stored);
    kivtest::writeFile(stored->parent_path() / (stored->stem().string() + ".z"), "not a zlib stream");

    auto restarted = makeManager();
    WxDescriptorSet missing;
    ASSERT_EQ(restarted->selectMissing(framesRequest("Europe", times, kTile), missing, 0), 0);
    EXPECT_EQ(askedFrames(missing, "Europe"), std::vector<std::int64_t>{T + 730});
}

}  // namespace
}  // namespace groundspacingtest
}  // namespace wxstoretest
