#pragma once

#include "Zava/Graphics/GUI/Components/FormattedText.h"

#include <functional>
#include <string>

namespace Gui {

/// The about dialog's information: the program version, the navigation data in
/// use and, for the maker's own operators, the airports database.
class AboutInfoText : public FormattedText {
public:
    /// Gives the AIRAC cycle text ("202403") and the valid-from date ("2024-03-21") of the data in use.
    using AiracSource = std::function<void(std::string& cycle, std::string& validFrom)>;

    std::string className() const override;

    /// Without a source no AIRAC line is shown.
    void setAiracSource(AiracSource source) { mAiracSource = std::move(source); }
    /// The blocks anew from the current data.
    void rebuild();

private:
    void addText(const std::string& text);
    void addNewLine();

    AiracSource mAiracSource;
};

}  // namespace Gui
