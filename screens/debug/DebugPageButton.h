#pragma once

#include "Zava/Graphics/GUI/Components/TextButton.h"

#include <functional>
#include <string>

namespace Gui {
class LayoutStackedRows;
}

namespace Gui::Private {

/// A button of the debug pages: the ordinary look with square corners.
class DebugPageButton : public TextButton {
public:
    DebugPageButton(const std::string& text, std::function<void()> onClick);
};

/// B of the debug pages' layouts: one button height, in pixels.
int debugButtonSize();

/// Adds a button to a page's rows at the rows' item size, or wider when its label needs it;
/// a button that would reach past the page's width starts the next row.
void addDebugButton(LayoutStackedRows& rows, DebugPageButton& button, int pageWidth, int spacing);

}  // namespace Gui::Private
