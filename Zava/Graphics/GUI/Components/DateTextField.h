/*
 * Specialises the autoseparator number field for dates by overriding which character separates the
 * digits and where it stands.
 */
#pragma once

#include "Zava/Graphics/GUI/Components/NumberFieldWithAutoseparator.h"

namespace Gui {

/// A date as YYYY-MM-DD.
class DateTextField : public NumberFieldWithAutoseparator {
public:
    DateTextField();
    std::string className() const override;
    char separatorChar() const override;
    bool isSeparatorPosition(int index) const override;
};

}  // namespace Gui
