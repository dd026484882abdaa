#pragma once

#include "flightplan/geodesy/LatLon.h"
#include "screens/standins/StandInPanel.h"

#include <functional>
#include <string>

namespace Gui {

/// Stand-in. The navigation-point floating window. A labelled panel until the real window is built.
class AiracFloatingWindow : public StandInPanel {
public:
    AiracFloatingWindow();

    std::string className() const override;

    void setCloseCallback(std::function<void()> callback) { mClose = std::move(callback); }
    const std::function<void()>& getCloseCallback() const { return mClose; }
    /// Keeps the point (1 navaid, 2 waypoint) and its anchor and shows the panel.
    void initialize(const std::string& name, const LatLon& anchor, int pointType);
    const std::string& getPointName() const { return mName; }
    const LatLon& getAnchor() const { return mAnchor; }
    int getPointType() const { return mPointType; }

private:
    std::function<void()> mClose;
    std::string mName;
    LatLon mAnchor;
    int mPointType = 0;
};

}  // namespace Gui
