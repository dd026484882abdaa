/*
 * Gives the debug pages square-cornered buttons of a common height and places them in rows that
 * wrap at the page width.
 */
#include "screens/debug/DebugPageButton.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/LayoutStackedRows.h"

#include <algorithm>

namespace Gui::Private {

namespace {
constexpr double BUTTON_MM = 8.18;
}

DebugPageButton::DebugPageButton(const std::string& text, std::function<void()> onClick)
    : TextButton(text, makeButtonStyle(), std::move(onClick)) {
    setRoundCorners(false);
}

int debugButtonSize() {
    return mmToPx(BUTTON_MM);
}

void addDebugButton(LayoutStackedRows& rows, DebugPageButton& button, int pageWidth, int spacing) {
    const int width = std::max(2 * debugButtonSize(), button.getPreferredWidth());
    const int used = rows.currentRowWidth();
    // With 200 pixels and spacing 5, a 60 wide button fits after 130 used (195) but wraps after
    // 140 (205). An empty row takes a button of any width, which avoids a blank row.
    if (used > 0 && used + spacing + width > pageWidth) {
        rows.newRow();
    }
    rows.addWithWidth(&button, width);
}

}  // namespace Gui::Private
