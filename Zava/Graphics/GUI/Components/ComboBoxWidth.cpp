#include "Zava/Graphics/GUI/Components/ComboBoxWidth.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ComboBox.h"

#include <algorithm>
#include <string>

namespace Gui {

int comboBoxWidthForItems(const ComboBox& combo, int height) {
    int widest = 0;
    for (const std::string& item : combo.getList().getItems()) {
        widest = std::max(widest, combo.getTextStyle().getTextWidth(item));
    }
    // The combo's text space (from the text's inset to the chevron), solved for the width.
    const int margin = combo.getMargin();
    const int arrow = mmToPx(ComboBox::ARROW_MM);
    return widest + height + margin - (height - 2 * margin - arrow) / 2;
}

}  // namespace Gui
