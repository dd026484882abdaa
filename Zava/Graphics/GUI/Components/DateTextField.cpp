/*
 * Gives the number field its date shape: hyphens at indexes 4 and 7, and 10 characters at most.
 */
#include "Zava/Graphics/GUI/Components/DateTextField.h"

namespace Gui {

DateTextField::DateTextField() {
    setSuggestion("YYYY-MM-DD");
    setMaxLength(10);
}

std::string DateTextField::className() const {
    return "DateTextField";
}

char DateTextField::separatorChar() const {
    return '-';
}

bool DateTextField::isSeparatorPosition(int index) const {
    return index == 4 || index == 7;
}

}  // namespace Gui
