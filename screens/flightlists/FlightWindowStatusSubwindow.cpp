/*
 * Draws one EFB's lines as a label column and a value column, with the weather lines under their
 * own title. setLines replaces both lists and marks the layout dirty; drawSelf later walks them
 * from the top down. getPreferredHeight counts rows for the same arrangement, so a change to the
 * rows in one of the two has to be matched in the other.
 */
#include "screens/flightlists/FlightWindowStatusSubwindow.h"

#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"

#include <algorithm>
#include <utility>

namespace Gui {

FlightWindowStatusSubwindow::FlightWindowStatusSubwindow() {
    mTextStyle.setFontHeightMm(TEXT_MM);
}

void FlightWindowStatusSubwindow::rescale() {
    Window::rescale();
    mTextStyle.setFontHeightMm(TEXT_MM);
}

FlightWindowStatusSubwindow::~FlightWindowStatusSubwindow() = default;

std::string FlightWindowStatusSubwindow::className() const {
    return "FlightWindowStatusSubwindow";
}

// Codes other than the three named ones fall back to the normal text colour.
const Color& FlightWindowStatusSubwindow::colourOf(int code) {
    switch (code) {
        case EfbStatusLine::AMBER:
            return GuiColors::dlsAmber;
        case EfbStatusLine::GREEN:
            return NamedColors::green;
        case EfbStatusLine::RED:
            return NamedColors::red;
        default:
            return GuiColors::dlsText;
    }
}

void FlightWindowStatusSubwindow::setLines(std::vector<EfbStatusLine> status, std::vector<EfbStatusLine> weather) {
    mStatusLines = std::move(status);
    mWeatherLines = std::move(weather);
    mLayoutDirty = true;
}

int FlightWindowStatusSubwindow::getPreferredHeight() const {
    const int line = mTextStyle.getLineHeight();
    const int weatherLines = std::max<int>(1, static_cast<int>(mWeatherLines.size()));
    // Five status rows are reserved whatever mStatusLines holds, then the margin, the weather
    // title and at least one weather row for "N/A". With three weather lines that is 5 + 1 + 3 = 9
    // line heights plus the margin.
    return 5 * line + mMargin + (1 + weatherLines) * line;
}

void FlightWindowStatusSubwindow::drawSelf() {
    TextStyle style = mTextStyle;
    const int line = style.getLineHeight();
    // The value column hangs off the right edge: with a width of 200, a margin of 4 and a sample
    // text 90 wide, values start at 114 and have 86 left.
    const int valueX = mWidth + mMargin - style.getTextWidth(VALUE_COLUMN_TEXT);
    const int valueWidth = std::max(0, mWidth - valueX);
    int y = -line;
    for (const EfbStatusLine& status : mStatusLines) {
        style.setColor(GuiColors::dlsText);
        style.print(status.label, 0, y);
        style.setColor(colourOf(status.colour));
        // Status values are cut to the column, while weather values below are printed in full.
        style.print(style.elideText(status.value, valueWidth, "..."), valueX, y);
        y -= line;
    }
    y -= mMargin;
    style.setColor(GuiColors::dlsText);
    style.print(WEATHER_TITLE, 0, y);
    y -= line;
    if (mWeatherLines.empty()) {
        style.print("N/A", 0, y);
        return;
    }
    for (const EfbStatusLine& weather : mWeatherLines) {
        style.setColor(GuiColors::dlsText);
        style.print(weather.label, 0, y);
        style.setColor(colourOf(weather.colour));
        style.print(weather.value, valueX, y);
        y -= line;
    }
}

}  // namespace Gui
