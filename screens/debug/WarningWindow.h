#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/GUI/Components/FormattedText.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <functional>
#include <string>
#include <vector>

namespace Gui::Private {

/// The notice over the debug window's pages each time it is shown: "OK" uncovers
/// the pages, "Close" runs the action given (the debug window hides itself).
/// A plain child window, not a modal dialog.
class WarningWindow : public Window {
public:
    explicit WarningWindow(std::function<void()> onClose);
    ~WarningWindow() override;

    std::string className() const override;
    void rescale() override;
    void drawSelf() override;
    int layout() override;

    FormattedText& getText() { return mText; }
    TextButton& getCloseButton() { return mCloseButton; }
    TextButton& getOkButton() { return mOkButton; }

private:
    /// The blocks keep the font they were made with: made again when the scale changes.
    void buildText();
    /// The lines of one paragraph of the notice, broken again between words when one is too wide.
    std::vector<std::string> wrapParagraph(const std::vector<std::string>& lines) const;

    BorderedRoundedRect mBackground;
    FormattedText mText;
    TextButton mCloseButton;
    TextButton mOkButton;
    int mTextWidth = 0;
};

}  // namespace Gui::Private
