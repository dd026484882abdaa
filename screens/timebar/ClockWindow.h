#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <functional>
#include <string>

namespace Gui {

/// The UTC clock between the time sliders: "HH:MMz" with a colon blinking on
/// the frame time, the date "D MON" below. A click is handed to the owner.
class ClockWindow : public Window {
public:
    ClockWindow();

    std::string className() const override;
    ~ClockWindow() override;
    void update(double seconds) override;
    int layout() override;
    void drawSelf() override;
    void onClick(PointerEvent& event) override;

    void setClickCallback(std::function<void()> callback) { mClickCallback = std::move(callback); }
    const std::string& hoursText() const { return mHoursText; }
    const std::string& minutesText() const { return mMinutesText; }
    const std::string& dateText() const { return mDateText; }
    bool isColonVisible() const { return mColonVisible; }
    double blinkPhase() const { return mBlinkPhase; }
    /// "clockClick" while a press still counts as a click, else "clock".
    Color currentColour() const;

private:
    BorderedRoundedRect mFrame;
    Color mColour;
    int mMinutesWidth = 0;
    int mHoursWidth = 0;
    int mColonWidth = 0;
    double mBlinkPhase = 0.0;
    bool mColonVisible = true;
    std::string mColonText = ":";
    std::string mMinutesText;
    std::string mHoursText;
    std::string mDateText;
    std::function<void()> mClickCallback;
};

}  // namespace Gui
