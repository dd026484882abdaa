#pragma once

#include "Zava/Graphics/GUI/Components/FormattedText.h"

#include <string>

namespace Gui {

/// The about dialog's support contacts, the maker's fixed texts; the e-mail
/// address is a link that hands a feedback mail to the report program.
class AboutContactsText : public FormattedText {
public:
    std::string className() const override;

    /// The blocks anew.
    void rebuild();
};

}  // namespace Gui
