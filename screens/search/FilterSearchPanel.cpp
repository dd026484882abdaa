#include "screens/search/FilterSearchPanel.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"

#include <utility>

namespace Gui {

namespace {
constexpr double LABEL_HEIGHT_MM = 4.43;
}

FilterSearchPanel::FilterSearchPanel(std::function<void()> onFilterChanged)
    : mOnFilterChanged(std::move(onFilterChanged)),
      mLabel("Filter Search"),
      mAirports("Airport", [this](bool) { mOnFilterChanged(); }),
      mNavaids("Navaids", [this](bool) { mOnFilterChanged(); }),
      mWaypoints("Waypoints", [this](bool) { mOnFilterChanged(); }) {
    mLabel.setTextSize(LABEL_HEIGHT_MM);
    for (LabeledCheckBox* box : {&mAirports, &mNavaids, &mWaypoints}) {
        box->setChecked(true, false);
    }
    mFrame.setColors(GuiColors::dlsElementBackground, GuiColors::mainMenuItemBorder);
    mFrame.setBorder(1.0, 1);
    mFrame.setRoundedCorners(false);
    addChild(&mLabel);
    addChild(&mAirports);
    addChild(&mNavaids);
    addChild(&mWaypoints);
}

FilterSearchPanel::~FilterSearchPanel() = default;

std::string FilterSearchPanel::className() const {
    return "FilterSearchPanel";
}

int FilterSearchPanel::contentHeight() {
    return mLabel.getLineHeight() + mAirports.height() + mNavaids.height() + mWaypoints.height() + 8 * getMargin();
}

void FilterSearchPanel::drawSelf() {
    const unsigned int white = getWhiteTexture();
    mFrame.setTextures(white, white);
    mFrame.draw();
}

int FilterSearchPanel::layout() {
    Window::layout();
    const int margin = getMargin();
    mFrame.setPosition(0, 0);
    mFrame.setSize(width(), height());
    mLabel.setSize(mLabel.getTextWidth(), mLabel.getLineHeight());
    // The block of label and boxes sits in the middle of the panel's height.
    const int spare = height() - contentHeight();
    int y = -2 * margin - spare / 2;
    mLabel.setPosition(2 * margin, y);
    y -= mLabel.height() + 2 * margin;
    for (LabeledCheckBox* box : {&mAirports, &mNavaids, &mWaypoints}) {
        box->setPosition(2 * margin, y);
        y -= box->height() + margin;
    }
    return 0;
}

}  // namespace Gui
