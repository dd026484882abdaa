#pragma once

#include "Zava/Graphics/GUI/Components/FlickWindow.h"
#include "screens/standins/StandInPainter.h"

#include <string>

namespace Gui {

/// Stand-in. The airport list panel that slides in from the right edge. A labelled panel until the real window is
/// built.
class AirportListWindow : public FlickWindow {
public:
    AirportListWindow();

    std::string className() const override;

    void rescale() override;
    void drawSelf() override;
    void setHandleVisible(bool visible) { mHandleVisible = visible; }
    bool isHandleVisible() const { return mHandleVisible; }
    /// The developer's fixed list of airports.
    void fillTestList() { ++mTestFills; }
    int getTestFillCount() const { return mTestFills; }

private:
    bool mHandleVisible = true;
    int mTestFills = 0;
    StandInPainter mPainter;
};

}  // namespace Gui
