/*
 * Exercises a tree of timing nodes in which added time becomes a sample on commit and the last 32
 * samples form the average. The helper reportOf collects what a walk over the tree passes to its
 * callback, and namesOf shortens that to depth and name so that whole orders can be compared.
 * Order of calls matters: a node's time shows only after a commit, and each walk through an
 * expanded node also adds a sample to its "Unmeasured" line.
 */
#include "framework/profiler/Profiler.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace {

// One callback of a walk. The node pointer refers to the profiler's own tree, so it must not be
// used after the profiler is gone or has dropped that node.
struct Reported {
    std::string name;
    int depth;
    ProfilerNode* node;
};

std::vector<Reported> reportOf(Profiler& profiler, ProfilerNode::ReportOrder order) {
    std::vector<Reported> lines;
    const auto record = [&lines](const std::string& name, int depth, ProfilerNode& node) {
        lines.push_back({name, depth, &node});
    };
    profiler.report(record, order);
    return lines;
}

std::vector<std::string> namesOf(const std::vector<Reported>& lines) {
    std::vector<std::string> names;
    for (const Reported& line : lines) {
        // Depth first, so a grandchild reads "2 text" and nesting is compared along with the
        // order.
        names.push_back(std::to_string(line.depth) + " " + line.name);
    }
    return names;
}

TEST(ProfilerTest, FreshProfilerReportsOnlyTheFrameWithItsFirstSampleOverThirtyTwo) {
    Profiler profiler;
    const std::vector<Reported> lines = reportOf(profiler, ProfilerNode::ReportOrder::None);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].name, "Profiler Frame");
    EXPECT_EQ(lines[0].depth, 0);
    EXPECT_FALSE(lines[0].node->hasChildren());
    EXPECT_FALSE(lines[0].node->isExpanded());
    EXPECT_GE(lines[0].node->lastSample(), 0.0);
    // One sample is there from the start, and the average still divides by the full 32 slots, not
    // by the number of samples taken.
    EXPECT_DOUBLE_EQ(lines[0].node->average(), lines[0].node->lastSample() / 32);
}

TEST(ProfilerTest, AverageIsTheMeanOfTheLastThirtyTwoSamples) {
    ProfilerNode node;
    std::vector<double> samples;
    for (int i = 1; i <= 33; ++i) {
        node.addTime(i * 0.001);
        node.commit();
        samples.push_back(node.lastSample());
        // By now 0.001 to 0.031 have been committed: their sum of 0.496 divided by 32 gives
        // 0.0155.
        if (i == 31) {
            const double sum = std::accumulate(samples.begin(), samples.end(), 0.0);
            EXPECT_DOUBLE_EQ(node.average(), sum / 32) << "slots not filled count as 0";
        }
    }
    // The 33rd sample replaced the first.
    const double lastThirtyTwo = std::accumulate(samples.begin() + 1, samples.end(), 0.0);
    // The samples 0.002 to 0.033 add up to 0.560, so the average is 0.0175. The tolerance allows
    // for rounding when the sum is built in another order.
    EXPECT_NEAR(node.average(), lastThirtyTwo / 32, 1e-12);
    EXPECT_DOUBLE_EQ(node.lastSample(), 0.033);
}

TEST(ProfilerTest, ClearingThirtyTwoTimesFillsTheFrameHistory) {
    Profiler profiler;
    std::vector<double> samples;
    // These samples are real elapsed times, so they are noted as they come. After 33 calls both
    // the sample from construction and that of the first clear have left the 32 slots.
    for (int i = 0; i < 33; ++i) {
        profiler.clear();
        samples.push_back(profiler.root().lastSample());
    }
    const double lastThirtyTwo = std::accumulate(samples.begin() + 1, samples.end(), 0.0);
    EXPECT_NEAR(profiler.root().average(), lastThirtyTwo / 32, 1e-12);
}

TEST(ProfilerTest, CommitReachesChildrenAndClearDropsThem) {
    Profiler profiler;
    ProfilerNode& draw = profiler.root().child("draw");
    draw.addTime(0.004);
    // Asking for the same name again has to return the existing node, or its time would be spread
    // over several nodes.
    EXPECT_EQ(&profiler.root().child("draw"), &draw);
    // Called on the root alone, yet it commits the child's pending 0.004 too.
    profiler.root().startFrame();
    EXPECT_DOUBLE_EQ(draw.lastSample(), 0.004);
    profiler.root().startFrame();
    EXPECT_DOUBLE_EQ(draw.lastSample(), 0.0) << "a child that measured nothing commits 0";

    // The draw reference must not be used from here on, as clear drops the node behind it.
    profiler.clear();
    EXPECT_FALSE(profiler.root().hasChildren());
}

class ProfilerReportTest : public testing::Test {
protected:
    void SetUp() override {
        ProfilerNode& root = profiler.root();
        // Children are reported only below an expanded node.
        root.setExpanded(true);
        // Averages: update 0.003/32, draw 0.001/32, audio 0.002/32.
        root.child("update").addTime(0.003);
        root.child("draw").addTime(0.001);
        root.child("audio").addTime(0.002);
        ProfilerNode& draw = root.child("draw");
        // Half of draw's 0.001, which leaves 0.0005 for draw's own "Unmeasured" line.
        draw.child("text").addTime(0.0005);
        root.addTime(0.010);
        root.commit();
    }

    Profiler profiler;
};

TEST_F(ProfilerReportTest, OrdersOfTheChildren) {
    using Order = ProfilerNode::ReportOrder;
    // The children were created as update, draw, audio, so the order None is by name too and not
    // by creation.
    const std::vector<std::string> byName{"0 Profiler Frame", "1 audio", "1 draw", "1 update", "1 Unmeasured"};
    EXPECT_EQ(namesOf(reportOf(profiler, Order::None)), byName);
    EXPECT_EQ(namesOf(reportOf(profiler, Order::Alpha)), byName);
    // "Unmeasured" stays last although its 0.004 is more than update's 0.003; it takes no part in
    // the sorting.
    EXPECT_EQ(namesOf(reportOf(profiler, Order::Time)),
              (std::vector<std::string>{"0 Profiler Frame", "1 update", "1 audio", "1 draw", "1 Unmeasured"}));
}

TEST_F(ProfilerReportTest, ExpandedGrandchildrenGetTheirOwnUnmeasuredLine) {
    profiler.root().child("draw").setExpanded(true);
    const std::vector<Reported> lines = reportOf(profiler, ProfilerNode::ReportOrder::None);
    EXPECT_EQ(namesOf(lines), (std::vector<std::string>{"0 Profiler Frame", "1 audio", "1 draw", "2 text",
                                                        "2 Unmeasured", "1 update", "1 Unmeasured"}));
    EXPECT_NEAR(lines[4].node->lastSample(), 0.0005, 1e-12);
}

TEST_F(ProfilerReportTest, UnmeasuredIsTheFrameLessItsChildrenAndAdvancesPerWalk) {
    std::vector<Reported> lines = reportOf(profiler, ProfilerNode::ReportOrder::None);
    ProfilerNode* unmeasured = lines.back().node;
    // 0.010 less 0.003, 0.001 and 0.002 leaves 0.004. The time of "text" is not taken off again,
    // being a child of draw and not of the frame.
    EXPECT_NEAR(unmeasured->lastSample(), 0.004, 1e-12);
    EXPECT_NEAR(unmeasured->average(), 0.004 / 32, 1e-12);

    reportOf(profiler, ProfilerNode::ReportOrder::None);
    lines = reportOf(profiler, ProfilerNode::ReportOrder::Time);
    EXPECT_EQ(lines.back().node, unmeasured);
    // Three walks have passed with no commit in between, so three of the 32 slots hold 0.004 and
    // the average is 0.000375.
    EXPECT_NEAR(unmeasured->average(), 3 * 0.004 / 32, 1e-12) << "one sample per walk, none per frame";

    profiler.root().setExpanded(false);
    EXPECT_EQ(reportOf(profiler, ProfilerNode::ReportOrder::None).size(), 1u);
    // The walk over the collapsed root never got to this line, so it gained no fourth sample.
    EXPECT_NEAR(unmeasured->average(), 3 * 0.004 / 32, 1e-12);
}

}  // namespace
