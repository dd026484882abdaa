/*
 * Keeps a tree of time measurements. addTime gathers seconds in a node's running sample, and
 * startFrame on the root adds the root's own elapsed time and commits the whole tree, which moves
 * each running sample into the last sample and a ring of 32. Reports read committed values, so a
 * report in mid-frame shows the frame before.
 */
#include "framework/profiler/ProfilerNode.h"

#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

ProfilerNode::ProfilerNode() = default;
ProfilerNode::~ProfilerNode() = default;

void ProfilerNode::startFrame() {
    // The elapsed time must be added before the commit, or it would count towards the next frame.
    mCurrentTime += mLastMark.elapsedSeconds();
    commit();
    mLastMark.restart();
}

void ProfilerNode::commit() {
    mLastSample = mCurrentTime;
    mCurrentTime = 0.0;
    mHistory[static_cast<std::size_t>(mHistoryIndex)] = mLastSample;
    // After slot 31 the index returns to 0 and the oldest sample is overwritten.
    mHistoryIndex = (mHistoryIndex + 1) % HISTORY_SIZE;
    mHistoryChanged = true;
    // A child that was not measured in this frame commits 0, which keeps its history in step with
    // its parent's.
    for (auto& [name, node] : mChildren) {
        node->commit();
    }
}

double ProfilerNode::average() {
    if (mHistoryChanged) {
        // The sum is divided by 32 from the start, so a single sample of 0.032 s gives 0.001 s.
        mAverage = std::accumulate(mHistory.begin(), mHistory.end(), 0.0) * (1.0 / HISTORY_SIZE);
        mHistoryChanged = false;
    }
    return mAverage;
}

void ProfilerNode::clear() {
    // References obtained from child become invalid here. This node's own history is kept.
    mChildren.clear();
    startFrame();
}

void ProfilerNode::report(const ReportCallback& callback, ReportOrder order) {
    reportNode(ROOT_NAME, 0, callback, order);
}

ProfilerNode& ProfilerNode::child(const std::string& name) {
    // A new name first gets a null pointer, which the test below replaces with a node.
    std::unique_ptr<ProfilerNode>& node = mChildren[name];
    if (!node) {
        node = std::make_unique<ProfilerNode>();
    }
    return *node;
}

void ProfilerNode::addTime(double seconds) {
    mCurrentTime += seconds;
}

void ProfilerNode::reportNode(const std::string& name, int depth, const ReportCallback& callback,
                              ReportOrder order) {
    // The callback runs before mExpanded is read, so expanding or collapsing the node inside it
    // takes effect in this same walk.
    callback(name, depth, *this);
    if (!mExpanded || mChildren.empty()) {
        return;
    }
    std::vector<std::pair<std::string, ProfilerNode*>> ordered;
    ordered.reserve(mChildren.size());
    for (const auto& [childName, node] : mChildren) {
        ordered.emplace_back(childName, node.get());
    }
    if (order == ReportOrder::Alpha) {
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    } else if (order == ReportOrder::Time) {
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const auto& a, const auto& b) { return a.second->average() > b.second->average(); });
    }
    double childrenSum = 0.0;
    for (const auto& [childName, node] : ordered) {
        node->reportNode(childName, depth + 1, callback, order);
        childrenSum += node->lastSample();
    }
    if (!mUnmeasured) {
        mUnmeasured = std::make_unique<ProfilerNode>();
    }
    // A last sample of 16 ms with children of 5 and 7 ms leaves 4 ms. The commit happens on each
    // report of the expanded node, so this history advances per report, not per frame.
    mUnmeasured->mCurrentTime = mLastSample - childrenSum;
    mUnmeasured->commit();
    callback(UNMEASURED_NAME, depth + 1, *mUnmeasured);
}
