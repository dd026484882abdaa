#pragma once

#include "screens/standins/StandInPanel.h"

#include <string>

namespace Gui {

/// Stand-in. The "Dispatched as" banner. A labelled panel until the real window is built.
class DispatchedWindow : public StandInPanel {
public:
    DispatchedWindow();

    std::string className() const override;

    /// The upper-right corner.
    void setAnchor(int x, int y) { setPosition(x - mWidth, y); }
    /// The flight the crew is dispatched as.
    void setFlightId(const std::string& flightId) { mFlightId = flightId; }
    const std::string& getFlightId() const { return mFlightId; }

private:
    std::string mFlightId;
};

}  // namespace Gui
