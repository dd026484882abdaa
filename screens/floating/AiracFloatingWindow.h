#pragma once

#include "Zava/Graphics/GUI/Components/FloatingWindow.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "flightplan/geodesy/LatLon.h"
#include "screens/floating/legends/GpsLegend.h"

#include <functional>
#include <mutex>
#include <string>

namespace Gui {

/// The pop-up over a tapped navaid or waypoint: its identifier and kind as the title, its position below.
class AiracFloatingWindow : public FloatingWindow {
public:
    AiracFloatingWindow();
    ~AiracFloatingWindow() override;

    std::string className() const override;
    void rescale() override;
    void show() override;
    void hide() override;
    void drawSelf() override;
    int layout() override;

    /// Fills the window for a navaid or waypoint and shows it; an airport is refused with a LoggedException.
    void initialize(const std::string& identifier, const LatLon& position, ApplicationDelegate::NavPointType type);
    /// Told when the window closes because the focus went elsewhere.
    void setCloseCallback(std::function<void()> callback);
    const std::function<void()>& getCloseCallback() const { return mCloseCallback; }

    std::string getTitle() const;
    Point getTitlePosition() const { return {mTitleX, mTitleY}; }
    GpsLegend& getContent() { return mContent; }

private:
    GpsLegend mContent;
    std::string mTitle;
    TextStyle mTitleStyle;
    int mTitleX = 0;
    int mTitleY = 0;
    std::function<void()> mCloseCallback;
    mutable std::mutex mMutex;
};

}  // namespace Gui
