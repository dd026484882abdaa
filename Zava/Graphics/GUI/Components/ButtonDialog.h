#pragma once

#include "Zava/Graphics/GUI/Components/ButtonStyle.h"
#include "Zava/Graphics/GUI/Components/ModalWindow.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Gui {

/// A modal dialog with a message of centred lines over a centred row of buttons;
/// it sizes itself to both. It owns the buttons it creates.
class ButtonDialog : public ModalWindow {
public:
    static constexpr double BUTTON_SPACING_MM = 6.16;

    ButtonDialog();
    ~ButtonDialog() override;

    std::string className() const override;
    void drawSelf() override;
    int layout() override;

    void setTitleAndMessage(const std::string& title, const std::string& message);
    TextButton& addButton(const std::string& label, std::function<void()> onClick, const ButtonStyle& style);
    void clearButtons();
    /// The size of the application's dialog buttons, which sizes the dialog.
    void setButtonSize(int width, int height);
    const std::vector<std::string>& getMessageLines() const { return mMessageLines; }
    int getMessageTop() const { return mMessageTop; }
    const std::vector<std::unique_ptr<TextButton>>& getButtons() const { return mButtons; }

private:
    std::vector<std::unique_ptr<TextButton>> mButtons;
    int mButtonWidth = 0;
    int mButtonHeight = 0;
    std::string mMessage;
    int mMessageTop = 0;
    std::vector<std::string> mMessageLines;
};

}  // namespace Gui
