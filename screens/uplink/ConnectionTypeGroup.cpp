/*
 * Offers the connection types as a combo box inside a titled group and carries the pick to and
 * from the current download settings. The owner fills the list with setAvailableTypes and links
 * the popup with attachPopup. Loading selects the stored type; saving writes the selected text
 * back.
 */
#include "screens/uplink/ConnectionTypeGroup.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Zava_Main/ConnectionType.h"
#include "screens/uplink/DownloadSettingsAccess.h"
#include "weather/download/WxDownloadSettings.h"

namespace Gui {

ConnectionTypeGroup::ConnectionTypeGroup() : Group("Connection Type"), mTypes(true) {
    // The value is read when the dialog is confirmed; a pick only closes the list.
    mTypes.setOnSelectionChanged([this](int) { mTypes.setFocused(false); });
    addChildren();
}

std::string ConnectionTypeGroup::className() const {
    return "ConnectionTypeGroup";
}

int ConnectionTypeGroup::width() const {
    return mmToPx(WIDTH_MM);
}

int ConnectionTypeGroup::height() const {
    // Content top is negative because y grows upward, so subtracting it adds the title's height:
    // margin 5, row 40 and content top -30 give 75.
    return mMargin + mmToPx(ROW_HEIGHT_MM) - getContentTop();
}

int ConnectionTypeGroup::layout() {
    Window::setSize(width(), height());
    const int preferred = Group::layout();
    mTypes.setPosition(mMargin, getContentTop());
    mTypes.setSize(mWidth - 2 * mMargin, mmToPx(ROW_HEIGHT_MM));
    return preferred;
}

void ConnectionTypeGroup::addChildren() {
    removeAllChildren();
    addChild(&mTypes);
}

void ConnectionTypeGroup::attachPopup(Window* host) {
    // Clears what an earlier call attached, so repeated calls do not pile up popups.
    mTypes.removeAllChildren();
    mTypes.attachPopup(host);
}

void ConnectionTypeGroup::setAvailableTypes(const std::vector<int>& typeIds) {
    std::vector<std::string> names;
    names.reserve(typeIds.size());
    for (const int id : typeIds) {
        names.push_back(connectionTypeById(id).name);
    }
    mTypes.setItems(names);
    // As many rows as names, so three types show three rows; one type or none leaves the combo
    // disabled.
    mTypes.setMaxVisibleRows(static_cast<int>(names.size()));
    mTypes.setEnabled(names.size() > 1);
}

void ConnectionTypeGroup::loadFromDownloadSettings() {
    if (const WxDownloadValues* settings = currentDownloadSettings("ConnectionTypeGroup::loadFromDownloadSettings")) {
        mTypes.setSelectedIndex(connectionTypeByName(settings->connectionType).id, false);
    }
}

void ConnectionTypeGroup::saveToDownloadSettings() {
    if (WxDownloadValues* settings = currentDownloadSettings("ConnectionTypeGroup::saveToDownloadSettings")) {
        // With nothing selected the index is negative, and the stored type stays as it was.
        if (mTypes.getSelectedIndex() >= 0) {
            settings->connectionType = mTypes.getSelectedText();
        }
    }
}

}  // namespace Gui
