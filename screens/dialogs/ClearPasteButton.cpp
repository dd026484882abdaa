/*
 * An icon button that sizes itself in millimetres, at construction and again at each rescale, and
 * widens when its content needs more than the fixed width.
 */
#include "screens/dialogs/ClearPasteButton.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"

#include <algorithm>

namespace Gui {

namespace {

unsigned int clearPasteIcon() {
    const int texture = SymbolManager::instance().getSymbol("Misc/ClearPaste.png").texture;
    // A zero or negative texture number becomes 0, as a negative one would turn into a huge
    // unsigned value.
    return texture > 0 ? static_cast<unsigned int>(texture) : 0U;
}

}  // namespace

ClearPasteButton::ClearPasteButton(std::function<void()> onClick)
    : IconTextButton("Clear & Paste", makeFlatIconTextButtonStyle(), clearPasteIcon(), std::move(onClick)) {
    setRoundCorners(false);
    setSize(std::max(mmToPx(WIDTH_MM), getPreferredWidth()), mmToPx(HEIGHT_MM));
}

std::string ClearPasteButton::className() const {
    return "ClearPasteButton";
}

void ClearPasteButton::rescale() {
    IconTextButton::rescale();
    setSize(std::max(mmToPx(WIDTH_MM), getPreferredWidth()), mmToPx(HEIGHT_MM));
}

}  // namespace Gui
