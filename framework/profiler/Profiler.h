#pragma once

#include "framework/profiler/ProfilerNode.h"

/// The frame profiler of the debug window: its root node stands for the whole
/// frame; the first frame starts at construction. Used from the GUI thread only.
class Profiler {
public:
    Profiler();

    ProfilerNode& root() { return mRoot; }
    /// The "Clear" action: forgets every child and starts a new frame.
    void clear() { mRoot.clear(); }
    void report(const ProfilerNode::ReportCallback& callback, ProfilerNode::ReportOrder order) {
        mRoot.report(callback, order);
    }

private:
    ProfilerNode mRoot;
};

/// The process-wide profiler while the application object lives; null otherwise.
extern Profiler* frameProfiler;
