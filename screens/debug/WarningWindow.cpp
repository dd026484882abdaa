#include "screens/debug/WarningWindow.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/TextBlockNewLine.h"
#include "Zava/Graphics/GUI/Components/TextBlockString.h"

#include <memory>

namespace Gui::Private {

namespace {

constexpr double BUTTON_HEIGHT_MM = 8.18;

/// The notice, line by line; an empty line is a blank line.
constexpr const char* LINES[] = {
    "Debug window is ONLY for debugging!",
    "",
    "If you're not sure what you're doing,",
    "press Close!",
    "",
    "You're using this on you own risk!",
    "The app can crash or misbehave.",
    "",
    "All actions will be logged.",
};

}  // namespace

WarningWindow::WarningWindow(std::function<void()> onClose)
    : mCloseButton("Close", makeButtonStyle(), std::move(onClose)),
      mOkButton("OK", makeMainButtonStyle(), [this] { hide(); }) {
    mBackground.setColors(GuiColors::modalDialogBackground, GuiColors::modalDialogBorder);
    mBackground.setRoundedCorners(false);
    mCloseButton.setRoundCorners(false);
    mOkButton.setRoundCorners(false);
    buildText();
    addChild(&mText);
    addChild(&mCloseButton);
    addChild(&mOkButton);
}

WarningWindow::~WarningWindow() {
    removeChild(&mOkButton);
    removeChild(&mCloseButton);
    removeChild(&mText);
}

std::string WarningWindow::className() const {
    return "WarningWindow";
}

void WarningWindow::rescale() {
    Window::rescale();
    buildText();
}

void WarningWindow::buildText() {
    BitmapFont* font = mTextStyle.font;
    mText.clearBlocks();
    bool first = true;
    for (const char* line : LINES) {
        if (!first) {
            mText.addBlock(std::make_unique<TextBlockNewLine>(font));
        }
        first = false;
        if (*line != '\0') {
            mText.addBlock(std::make_unique<TextBlockString>(font, line, GuiColors::dlsText));
        }
    }
    mText.arrangeBlocks();
}

void WarningWindow::drawSelf() {
    if (glState == nullptr) {
        return;
    }
    glState->useGuiShader();
    mBackground.draw();
}

int WarningWindow::layout() {
    const int preferred = Window::layout();
    const int m = mMargin;
    const int b = mmToPx(BUTTON_HEIGHT_MM);
    mBackground.setPosition(0, 0);
    mBackground.setSize(mWidth, mHeight);
    mText.setSize(mWidth - 2 * m, mHeight);
    mText.setPosition(m, 0);
    mCloseButton.setSize(mWidth - 2 * m, 2 * b);
    mCloseButton.setPosition(m, 3 * b + 2 * m - mHeight);
    mOkButton.setSize(mWidth - 2 * m, b);
    mOkButton.setPosition(m, b + m - mHeight);
    return preferred;
}

}  // namespace Gui::Private
