#pragma once

#include "screens/standins/AiracFloatingWindow.h"
#include "screens/standins/LegendFloatingWindow.h"
#include "screens/standins/MetarFloatingWindow.h"
#include "screens/standins/StandInPanel.h"
#include "screens/standins/TextFloatingWindow.h"

#include <string>

namespace Gui {

/// Stand-in. The layer of floating windows over the map. A labelled panel until the real window is built.
class FloatingWindowsContainer : public StandInPanel {
public:
    FloatingWindowsContainer();

    std::string className() const override;

    bool isAnyWindowVisible() const;
    /// The visible floating windows follow their map anchors; hidden ones stay hidden.
    void updateVisibleWindowPositions() { ++mPositionUpdates; }
    int getPositionUpdateCount() const { return mPositionUpdates; }
    AiracFloatingWindow& getAiracFloatingWindow() { return mAirac; }
    LegendFloatingWindow& getLegendFloatingWindow() { return mLegend; }
    MetarFloatingWindow& getMetarFloatingWindow() { return mMetar; }
    TextFloatingWindow& getTextFloatingWindow() { return mText; }

private:
    AiracFloatingWindow mAirac;
    LegendFloatingWindow mLegend;
    MetarFloatingWindow mMetar;
    TextFloatingWindow mText;
    int mPositionUpdates = 0;
};

}  // namespace Gui
