#pragma once

#include "framework/time/PrecisionTimer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

/// One node of the frame profiler: the time accumulated in the running sample,
/// the last 32 committed samples and their average, and named children.
class ProfilerNode {
public:
    /// Orders of the children in a report walk.
    enum class ReportOrder : int { None = 0, Alpha = 1, Time = 2 };

    using ReportCallback = std::function<void(const std::string& name, int depth, ProfilerNode& node)>;

    static constexpr int HISTORY_SIZE = 32;
    static constexpr const char* ROOT_NAME = "Profiler Frame";
    static constexpr const char* UNMEASURED_NAME = "Unmeasured";

    ProfilerNode();
    ~ProfilerNode();
    ProfilerNode(const ProfilerNode&) = delete;
    ProfilerNode& operator=(const ProfilerNode&) = delete;

    /// On the root: adds the time since the last mark to the running sample,
    /// commits the whole tree and sets the mark to now.
    void startFrame();
    /// Ends the running sample of this node and of every child.
    void commit();
    /// Mean of the 32 history slots; slots not filled yet count as 0.
    double average();
    /// Deletes the children and starts a new frame.
    void clear();
    /// Walks the tree from this node as the root ("Profiler Frame", depth 0).
    void report(const ReportCallback& callback, ReportOrder order);

    /// The child of that name, created on first use; for measuring scopes.
    ProfilerNode& child(const std::string& name);
    /// Adds measured seconds to the running sample.
    void addTime(double seconds);

    bool isExpanded() const { return mExpanded; }
    void setExpanded(bool expanded) { mExpanded = expanded; }
    bool hasChildren() const { return !mChildren.empty(); }
    double lastSample() const { return mLastSample; }

private:
    void reportNode(const std::string& name, int depth, const ReportCallback& callback, ReportOrder order);

    PrecisionTimer mLastMark;
    double mCurrentTime = 0.0;
    double mLastSample = 0.0;
    std::array<double, HISTORY_SIZE> mHistory{};
    std::int32_t mHistoryIndex = 0;
    double mAverage = 0.0;
    bool mHistoryChanged = true;
    bool mExpanded = false;
    std::map<std::string, std::unique_ptr<ProfilerNode>> mChildren;
    std::unique_ptr<ProfilerNode> mUnmeasured;
};
