/*
 * Sets the base field up for five characters with a colon at index 2, as in 12:34.
 */
#include "Zava/Graphics/GUI/Components/TimeTextField.h"

namespace Gui {

TimeTextField::TimeTextField() {
    setSuggestion("HH:MM");
    setMaxLength(5);
}

std::string TimeTextField::className() const {
    return "TimeTextField";
}

char TimeTextField::separatorChar() const {
    return ':';
}

bool TimeTextField::isSeparatorPosition(int index) const {
    return index == 2;
}

}  // namespace Gui
