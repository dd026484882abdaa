/*
 * Measures frame times and turns them, the profiler's tree and the drawing counters into lines of
 * text. update() runs the cycle: it records the frame, rebuilds the lines when due or requested,
 * then resets the counters. mLineNodes runs parallel to the lines and lets onLinePicked() get from
 * a line to its node. A pick only flips the node and requests a refresh, so the list is rebuilt in
 * the next update().
 */
#include "screens/debug/ProfilerTab.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/LayoutRow.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "framework/profiler/Profiler.h"
#include "screens/debug/DebugPageButton.h"

#include <iomanip>
#include <numeric>
#include <sstream>

namespace Gui::Private {

namespace {

std::string fixed(double value) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(6) << value;
    return out.str();
}

// The indices follow the items given to mSortOrder in the constructor; no selection or any other
// index means no sorting.
ProfilerNode::ReportOrder orderOf(int selected) {
    switch (selected) {
    case 1:
        return ProfilerNode::ReportOrder::Alpha;
    case 2:
        return ProfilerNode::ReportOrder::Time;
    default:
        return ProfilerNode::ReportOrder::None;
    }
}

}  // namespace

ProfilerTab::ProfilerTab() : mClearButton("Clear", makeButtonStyle(), [this] { clear(); }) {
    mLines.setTextHeightMm(TEXT_HEIGHT_MM);
    mLines.setOnSelectionChanged([this](int index) { onLinePicked(index); });
    mAutoRefresh.setChecked(true, false);
    mClearButton.setRoundCorners(true);
    mSortOrder.setItems({"None", "Alpha", "Time"});
    for (Window* child : std::initializer_list<Window*>{&mLines, &mAutoRefresh, &mClearButton, &mSortOrder}) {
        addChild(child);
    }
    // The page itself is the first host, until attachPopupHost() names another.
    mSortOrder.attachPopup(this);
}

std::string ProfilerTab::className() const {
    return "ProfilerTab";
}

ProfilerTab::~ProfilerTab() = default;

void ProfilerTab::attachPopupHost(Window* host) {
    mSortOrder.attachPopup(host);
}

void ProfilerTab::update(double seconds) {
    Window::update(seconds);
    // A ring of the last ten times: the index goes from 9 back to 0 and overwrites the oldest.
    mFrameIndex = (mFrameIndex + 1) % FRAME_COUNT;
    mFrameTimes[static_cast<std::size_t>(mFrameIndex)] = seconds;
    mSinceRefresh += seconds;
    // At 0.016 s a frame the sum passes 0.1 s on the seventh frame, at 0.112. A request skips both
    // the wait and the check box, so a picked node opens even with automatic refresh off.
    if ((mAutoRefresh.isChecked() && mSinceRefresh > REFRESH_SECONDS) || mRefreshRequested) {
        refreshLines();
    }
    mRefreshRequested = false;
    // Every frame, shown or not, so that the lines always count one frame.
    if (glState != nullptr) {
        // Has to come after refreshLines(), which would otherwise read counters just set back.
        glState->resetStatistics();
    }
}

void ProfilerTab::refreshLines() {
    mSinceRefresh = 0.0;
    mLineNodes.clear();
    std::vector<std::string> lines;
    const double total = std::accumulate(mFrameTimes.begin(), mFrameTimes.end(), 0.0);
    // Ten frames of 0.02 s sum to 0.2, which gives 50 frames per second.
    lines.push_back("FPS: " + fixed(FRAME_COUNT / total) + " (AP" + std::to_string(RedrawDemand::instance().getLevel()) +
                    ")");
    mLineNodes.push_back(nullptr);
    if (frameProfiler != nullptr) {
        frameProfiler->report(
            [&](const std::string& name, int depth, ProfilerNode& node) {
                std::string line(static_cast<std::size_t>(4 * depth), ' ');
                line += node.hasChildren() ? (node.isExpanded() ? "-" : "+") : "  ";
                line += name + ": " + fixed(node.lastSample() * 1000.0) + " ms";
                // The node goes to the index its line is about to get, so this must happen before
                // the push below.
                mLineNodes.resize(lines.size() + 1, nullptr);
                mLineNodes[lines.size()] = &node;
                lines.push_back(line);
            },
            orderOf(mSortOrder.getSelectedIndex()));
    }
    const GlState::Statistics counters = glState != nullptr ? glState->getStatistics() : GlState::Statistics{};
    // The statistics lines get no entry in mLineNodes, so their indices lie past its end and
    // onLinePicked() ignores them.
    lines.push_back("DrawCalls: " + std::to_string(counters.drawCalls));
    lines.push_back("MVP access: " + std::to_string(counters.mvpRequests) + " / " + std::to_string(counters.mvpCached) +
                    " cached");
    lines.push_back("Blend switches: " + std::to_string(counters.blendSwitches) + " / " +
                    std::to_string(counters.blendSwitchesSkipped) + " cached");
    lines.push_back("Shader switches: " + std::to_string(counters.shaderSwitches) + " / " +
                    std::to_string(counters.shaderSwitchesSkipped) + " cached");
    mLines.setItems(lines);
}

// Index 0 is the frame rate, and a negative index is turned away by the same test.
void ProfilerTab::onLinePicked(int index) {
    if (index < 1 || index >= static_cast<int>(mLineNodes.size())) {
        return;
    }
    if (ProfilerNode* node = mLineNodes[static_cast<std::size_t>(index)]) {
        mRefreshRequested = true;
        node->setExpanded(!node->isExpanded());
    }
}

// Empties the profiler and drops the raw node pointers with it, as a later pick would follow them
// to destroyed nodes.
void ProfilerTab::clear() {
    if (frameProfiler != nullptr) {
        frameProfiler->clear();
    }
    // The nodes are gone; the lines stay until the next refresh, but picking them does nothing.
    mLineNodes.clear();
}

int ProfilerTab::layout() {
    const int result = Window::layout();
    const int w = width();
    const int h = height();
    const int m = getMargin();
    const int b = debugButtonSize();
    mLines.setTextHeightMm(TEXT_HEIGHT_MM);
    mLines.setPosition(0, 0);
    mLines.setSize(w, h);
    // Below the page, in the band the debug window leaves free.
    LayoutRow controls(0, -h - 2 * m, b, b, m);
    // Leaves two button widths and a margin free at the right: 400 wide with b = 40 and m = 5
    // gives 315.
    controls.setWidth(w - 2 * b - m);
    controls.addWithWidth(&mAutoRefresh, b);
    controls.addWithWidth(&mClearButton, 2 * b);
    controls.addStretchedWidth(&mSortOrder);
    controls.apply(0, 0);
    return result;
}

}  // namespace Gui::Private
