#pragma once

#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/LabeledCheckBox.h"
#include "Zava/Graphics/GUI/Components/MultilineTextField.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "screens/debug/DebugPageButton.h"

#include <functional>
#include <string>

namespace Gui::Private {

/// The "Info" command page: the machine identifier, the services' connection
/// summary, the dispatch mode and, on request, the whole customization.
class InfoTab : public Window {
public:
    /// Where the page reads what it shows; live() reads the running program.
    struct Sources {
        std::function<std::string()> machineId;
        /// Ends with its own line feed.
        std::function<std::string()> connectionSummary;
        /// The customization's "dispatch.mode"; empty when it has none.
        std::function<std::string()> dispatchMode;
        std::function<std::string()> customizationDump;

        static Sources live();
    };

    explicit InfoTab(std::function<void()> back, Sources sources = Sources::live());
    std::string className() const override;
    ~InfoTab() override;
    int layout() override;

    /// Builds the text again from the sources.
    void refresh();
    std::string getText() const { return mText.getText(); }
    void setIncludeCustomization(bool include) { mIncludeCustomization.setChecked(include, true); }

private:
    Sources mSources;
    DebugPageButton mBack;
    LabelText mTitle;
    LabeledCheckBox mIncludeCustomization;
    MultilineTextField mText;
};

}  // namespace Gui::Private
