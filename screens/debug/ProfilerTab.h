#pragma once

#include "Zava/Graphics/GUI/Components/CheckBox.h"
#include "Zava/Graphics/GUI/Components/ComboBox.h"
#include "Zava/Graphics/GUI/Components/SimpleList.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <string>
#include <vector>

class ProfilerNode;

namespace Gui::Private {

/// The debug window's "Profiler" page: the frame rate over the last ten
/// frames, the frame profiler's tree and the drawing statistics of one frame,
/// as lines of a list. Picking a node's line expands or collapses it.
class ProfilerTab : public Window {
public:
    static constexpr int FRAME_COUNT = 10;
    static constexpr double REFRESH_SECONDS = 0.1;

    ProfilerTab();
    std::string className() const override;
    ~ProfilerTab() override;
    /// Measures the frame, refreshes the list when due and resets the drawing statistics.
    void update(double seconds) override;
    int layout() override;

    /// The sort order's list opens in the host, so it can extend beyond the page.
    void attachPopupHost(Window* host);
    void onLinePicked(int index);
    void clear();

    SimpleList& getLines() { return mLines; }
    CheckBox& getAutoRefresh() { return mAutoRefresh; }
    ComboBox& getSortOrder() { return mSortOrder; }

private:
    void refreshLines();

    std::vector<double> mFrameTimes = std::vector<double>(FRAME_COUNT, 0.0);
    int mFrameIndex = 0;
    double mSinceRefresh = 0.0;
    bool mRefreshRequested = true;
    SimpleList mLines;
    /// The node each line shows; none for the frame rate and the statistics.
    std::vector<ProfilerNode*> mLineNodes;
    CheckBox mAutoRefresh;
    TextButton mClearButton;
    ComboBox mSortOrder;
};

}  // namespace Gui::Private
