/*
 * Shows a tile selector inside a titled group of fixed size and copies its selection from and to
 * the current download settings. Each copy fetches the settings anew and does nothing when there
 * are none.
 */
#include "screens/uplink/AreaGroup.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "framework/logger/Logger.h"
#include "screens/uplink/DownloadSettingsAccess.h"
#include "weather/download/WxDownloadSettings.h"

namespace Gui {

AreaGroup::AreaGroup(std::function<void()> onChange) : Group("Area") {
    mTileSelector.setOnChange(std::move(onChange));
    addChildren();
}

std::string AreaGroup::className() const {
    return "AreaGroup";
}

int AreaGroup::width() const {
    return mmToPx(WIDTH_MM);
}

int AreaGroup::height() const {
    return mmToPx(HEIGHT_MM);
}

int AreaGroup::layout() {
    Window::setSize(width(), height());
    const int preferred = Group::layout();
    const int top = getContentTop();
    mTileSelector.setPosition(mMargin, top);
    // The content top is a negative offset from the upper edge: height 300, top -40 and margin 10
    // leave 250 for the tiles.
    mTileSelector.setSize(mWidth - 2 * mMargin, mHeight + top - mMargin);
    return preferred;
}

void AreaGroup::addChildren() {
    // Emptying the group first keeps a repeated call from adding the selector twice.
    removeAllChildren();
    addChild(&mTileSelector);
}

void AreaGroup::loadFromDownloadSettings() {
    const WxDownloadValues* settings = currentDownloadSettings("AreaGroup::loadFromDownloadSettings");
    if (settings == nullptr) {
        return;
    }
    // Checked before setSelection, which throws on a wrong length; the tiles shown stay as they
    // were.
    if (settings->coverage.size() != static_cast<std::size_t>(TileSelector::CELL_COUNT)) {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::moduleId("DRAW"), "Settings tile count != map selector size.");
        return;
    }
    mTileSelector.setSelection(settings->coverage);
}

void AreaGroup::saveToDownloadSettings() {
    WxDownloadValues* settings = currentDownloadSettings("AreaGroup::saveToDownloadSettings");
    if (settings == nullptr) {
        return;
    }
    settings->coverage = mTileSelector.getSelection();
    settings->userCanSelect = true;
}

}  // namespace Gui
