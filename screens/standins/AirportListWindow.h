#pragma once

#include "Zava/Graphics/GUI/Components/FlickWindow.h"
#include "screens/standins/StandInPainter.h"

#include <functional>
#include <string>

class IAirportLists;

namespace Gui {

/// Stand-in. The airport list panel that slides in from the right edge. A labelled panel until the real window is
/// built.
class AirportListWindow : public FlickWindow {
public:
    AirportListWindow();

    std::string className() const override;

    void setAirportLists(IAirportLists* lists) { mAirportLists = lists; }
    IAirportLists* getAirportLists() const { return mAirportLists; }
    /// Run with the code of the airport the user picked.
    void setAirportSelectedCallback(std::function<void(const std::string&)> callback) {
        mAirportSelected = std::move(callback);
    }
    const std::function<void(const std::string&)>& getAirportSelectedCallback() const { return mAirportSelected; }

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
    IAirportLists* mAirportLists = nullptr;
    std::function<void(const std::string&)> mAirportSelected;
};

}  // namespace Gui
