#include "screens/debug/DebugPageButton.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"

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

}  // namespace Gui::Private
