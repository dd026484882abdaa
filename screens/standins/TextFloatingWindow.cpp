/*
 * Stores a list of text products with its anchor, kind and index pointer, then shows the panel,
 * which starts hidden.
 */
#include "screens/standins/TextFloatingWindow.h"

#include "framework/logger/Logger.h"

namespace Gui {

namespace {

const zuz::ModuleId DRAW = zuz::moduleId("DRAW");

}  // namespace

TextFloatingWindow::TextFloatingWindow() : StandInPanel(60.0, 40.0, false) {}

std::string TextFloatingWindow::className() const {
    return "TextFloatingWindow";
}

void TextFloatingWindow::initialize(const std::vector<TextProductInfo>& items, const LatLon& anchor, int kind,
                                    unsigned* index) {
    // Returns before any assignment, so an empty list leaves the earlier contents and the
    // visibility as they were.
    if (items.empty()) {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "TextFloatingWindow::initialize()- count must be positive number.");
        return;
    }
    mItems = items;
    mAnchor = anchor;
    mKind = kind;
    // Only the pointer is kept, so the caller's variable must outlive its use through
    // getIndexStore.
    mIndex = index;
    show();
}

}  // namespace Gui
