#pragma once

#include "Zava/Graphics/GUI/Components/Window.h"
#include "screens/floating/LegendFloatingWindow.h"
#include "screens/floating/MetarFloatingWindow.h"
#include "screens/floating/TextFloatingWindow.h"
#include "screens/floating/AiracFloatingWindow.h"

#include <array>
#include <string>

namespace Gui {

/// The four information windows that open over the map, held as one child of the
/// window manager right above the map. It draws nothing and never takes a press, so
/// the map stays usable around the pop-ups; only its origin matters to them.
class FloatingWindowsContainer : public Window {
public:
    FloatingWindowsContainer();

    std::string className() const override;
    bool hitTest(int x, int y) const override;

    /// One of the four has its visible flag set.
    bool isAnyWindowVisible() const;
    /// After the map moved: each visible window follows its map anchor; hidden ones are left alone.
    void updateVisibleWindowPositions();
    /// The anchor update of a window that is a map-anchored floating window; others have no anchor to follow.
    static void followAnchor(Window& window);

    AiracFloatingWindow& getAiracFloatingWindow() { return mAirac; }
    LegendFloatingWindow& getLegendFloatingWindow() { return mLegend; }
    MetarFloatingWindow& getMetarFloatingWindow() { return mMetar; }
    TextFloatingWindow& getTextFloatingWindow() { return mText; }

private:
    AiracFloatingWindow mAirac;
    LegendFloatingWindow mLegend;
    MetarFloatingWindow mMetar;
    TextFloatingWindow mText;
    /// In drawing order: the text-product window on top.
    std::array<Window*, 4> mFloatingWindows;
};

}  // namespace Gui
