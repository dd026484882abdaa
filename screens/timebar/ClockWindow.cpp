/*
 * Draws the UTC time with a blinking colon and the date below it, and passes clicks on. update
 * rebuilds the texts from the current time and stores their widths, while layout derives the
 * margin and the colon's width from the height and the font. drawSelf centres the time line from
 * these stored widths, so it relies on both having run.
 */
#include "screens/timebar/ClockWindow.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "framework/time/CurrentTime.h"
#include "screens/map/MonthNames.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace Gui {

ClockWindow::ClockWindow() : mColour(NamedColors::white) {
    mFrame.setRoundedCorners(false);
    mFrame.setBorder(1.0, 0);
}

std::string ClockWindow::className() const {
    return "ClockWindow";
}

ClockWindow::~ClockWindow() = default;

void ClockWindow::update(double seconds) {
    Window::update(seconds);
    mBlinkPhase += seconds;
    if (mBlinkPhase > 1.0) {
        mColonVisible = !mColonVisible;
        // Keeps the fraction for the next blink: 0.9 + 0.25 gives 1.15, the colon flips and 0.15
        // stays. A long frame of 3.4 seconds still flips it once.
        mBlinkPhase -= std::floor(mBlinkPhase);
    } else if (mBlinkPhase < 0.0) {
        mBlinkPhase = 0.0;
    }

    const std::time_t now = static_cast<std::time_t>(currentTime());
    std::tm fields{};
    gmtime_r(&now, &fields);
    char text[16];
    std::snprintf(text, sizeof text, "%02d", fields.tm_hour);
    mHoursText = text;
    std::snprintf(text, sizeof text, "%02dz", fields.tm_min);
    mMinutesText = text;
    mDateText = std::to_string(fields.tm_mday) + " " + monthName(fields.tm_mon);
    mHoursWidth = mTextStyle.getTextWidth(mHoursText);
    mMinutesWidth = mTextStyle.getTextWidth(mMinutesText);
}

int ClockWindow::layout() {
    const int preferred = Window::layout();
    // Splits the height left over by two text lines into three equal gaps, rounded: a height of
    // 100 with lines of 35 gives 30 / 3 = 10.
    setMargin(static_cast<int>((mHeight - 2.0 * mTextStyle.getLineHeight()) / 3.0 + 0.5));
    mColonWidth = mTextStyle.getTextWidth(mColonText);
    mFrame.setPosition(0, 0);
    mFrame.setSize(mWidth, mHeight);
    return preferred;
}

Color ClockWindow::currentColour() const {
    // The colour depends on the press state, so drawSelf asks for it again at each draw.
    return isPressWithinClickTolerance() ? GuiColors::clockClick : GuiColors::clock;
}

void ClockWindow::drawSelf() {
    mColour = currentColour();
    if (glState != nullptr) {
        glState->useGuiShader();
    }
    const unsigned int white = getWhiteTexture();
    mFrame.setTextures(white, white);
    mFrame.setColors(GuiColors::dlsPanelBackground, mColour);
    mFrame.setPosition(0, 0);
    mFrame.setSize(mWidth, mHeight);
    mFrame.draw();

    mTextStyle.setColor(mColour);
    const int lineHeight = mTextStyle.getLineHeight();
    const int y = -(lineHeight + mMargin);
    // The colon's width counts even while it is hidden, so the hours and minutes do not jump as it
    // blinks.
    const int x0 = (mWidth - mMinutesWidth - mHoursWidth - mColonWidth) / 2;
    mTextStyle.print(mHoursText, x0, y);
    if (mColonVisible) {
        mTextStyle.print(mColonText, x0 + mHoursWidth, y);
    }
    mTextStyle.print(mMinutesText, x0 + mHoursWidth + mColonWidth, y);
    mTextStyle.print(mDateText, (mWidth - mTextStyle.getTextWidth(mDateText)) / 2,
                     static_cast<int>(-1.8 * mMargin - 2.0 * lineHeight + 0.5));
}

void ClockWindow::onClick(PointerEvent&) {
    if (mClickCallback) {
        mClickCallback();
    }
    // Focus is taken after the callback has run, and also when no callback is set.
    if (WindowManager* manager = getWindowManager()) {
        manager->setFocus(this);
    }
}

}  // namespace Gui
