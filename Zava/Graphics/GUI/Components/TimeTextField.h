#pragma once

#include "Zava/Graphics/GUI/Components/NumberFieldWithAutoseparator.h"

namespace Gui {

/// A time of day as HH:MM.
class TimeTextField : public NumberFieldWithAutoseparator {
public:
    TimeTextField();
    std::string className() const override;
    char separatorChar() const override;
    bool isSeparatorPosition(int index) const override;
};

}  // namespace Gui
