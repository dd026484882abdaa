#pragma once

#include "Zava/Graphics/GUI/Components/TextButton.h"

#include <functional>
#include <string>

namespace Gui::Private {

/// A button of the debug pages: the ordinary look with square corners.
class DebugPageButton : public TextButton {
public:
    DebugPageButton(const std::string& text, std::function<void()> onClick);
};

/// B of the debug pages' layouts: one button height, in pixels.
int debugButtonSize();

}  // namespace Gui::Private
