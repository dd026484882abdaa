#include "screens/search/FilterSearchPanel.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "screens/search/KindIcons.h"

#include <utility>

namespace Gui {

namespace {
constexpr double LABEL_HEIGHT_MM = 4.43;
constexpr double ICON_MM = 5.5;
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
    const int edge = mmToPx(ICON_MM);
    const int x = width() - 2 * getMargin() - edge;
    int type = 0;
    for (const LabeledCheckBox* box : {&mAirports, &mNavaids, &mWaypoints}) {
        const Point at = box->getPosition();
        drawFilledRect(kindIconTexture(type++), x, at.y - (box->height() - edge) / 2, edge, edge, NamedColors::white);
    }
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
