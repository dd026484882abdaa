/*
 * Draws a notice with two buttons over a filled background. buildText() turns the constant LINES
 * into text blocks, using wrapParagraph() to break what is too wide. It runs at construction,
 * after a change of scale and when layout() finds a new text width, because the blocks depend on
 * both font and width.
 */
#include "screens/debug/WarningWindow.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/TextBlockNewLine.h"
#include "Zava/Graphics/GUI/Components/TextBlockString.h"

#include <algorithm>
#include <memory>
#include <sstream>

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
    // No width is known yet, so the notice keeps the line breaks of LINES until the first layout.
    buildText();
    addChild(&mText);
    addChild(&mCloseButton);
    addChild(&mOkButton);
}

// Takes the children out while they are still alive; as members they are destroyed before the
// Window base.
WarningWindow::~WarningWindow() {
    removeChild(&mOkButton);
    removeChild(&mCloseButton);
    removeChild(&mText);
}

std::string WarningWindow::className() const {
    return "WarningWindow";
}

void WarningWindow::rescale() {
    // The base goes first, because buildText() takes the font from mTextStyle anew.
    Window::rescale();
    buildText();
}

// Returns the lines unchanged if all fit, or if there is no width or font to measure with.
// Otherwise it joins them and fills each line with as many words as fit. If 30 characters fit, "If
// you're not sure what you're doing," and "press Close!" become "If you're not sure what you're"
// and "doing, press Close!".
std::vector<std::string> WarningWindow::wrapParagraph(const std::vector<std::string>& lines) const {
    const bool fits = mTextWidth <= 0 || mTextStyle.font == nullptr ||
                      std::all_of(lines.begin(), lines.end(),
                                  [this](const std::string& line) { return mTextStyle.getTextWidth(line) <= mTextWidth; });
    if (fits) {
        return lines;
    }
    // A line too wide for the window carries its end over into the rest of its paragraph.
    std::string text;
    for (const std::string& line : lines) {
        text += (text.empty() ? "" : " ") + line;
    }
    std::vector<std::string> wrapped;
    std::istringstream words(text);
    std::string word;
    std::string current;
    while (words >> word) {
        const std::string longer = current.empty() ? word : current + " " + word;
        // A first word is accepted whatever its width, so a word wider than the window gets its
        // own line and no empty line is produced.
        if (!current.empty() && mTextStyle.getTextWidth(longer) > mTextWidth) {
            wrapped.push_back(current);
            current = word;
        } else {
            current = longer;
        }
    }
    wrapped.push_back(current);
    return wrapped;
}

void WarningWindow::buildText() {
    BitmapFont* font = mTextStyle.font;
    mText.clearBlocks();
    std::vector<std::string> lines;
    std::vector<std::string> paragraph;
    const auto endParagraph = [&] {
        for (const std::string& line : wrapParagraph(paragraph)) {
            lines.push_back(line);
        }
        paragraph.clear();
    };
    for (const char* line : LINES) {
        if (*line == '\0') {
            endParagraph();
            // The empty entry adds no text block below, only its line break, which leaves the
            // blank line visible.
            lines.emplace_back();
        } else {
            paragraph.emplace_back(line);
        }
    }
    // LINES does not end with a blank line, so the last paragraph is still open here.
    endParagraph();
    bool first = true;
    for (const std::string& line : lines) {
        if (!first) {
            mText.addBlock(std::make_unique<TextBlockNewLine>(font));
        }
        first = false;
        if (!line.empty()) {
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
    // The text keeps a margin from the frame on top of the buttons' inset, and wraps a line
    // that would otherwise run into the frame.
    const int textWidth = std::max(0, mWidth - 4 * m);
    if (textWidth != mTextWidth) {
        // Stored before the rebuild, since wrapParagraph() measures against it.
        mTextWidth = textWidth;
        buildText();
    }
    mText.setSize(textWidth, mHeight - 2 * m);
    mText.setPosition(2 * m, -m);
    mCloseButton.setSize(mWidth - 2 * m, 2 * b);
    // Positions are top edges, counted down from 0 to -mHeight. With mHeight = 300, b = 20 and m =
    // 5, Close spans -230 to -270 and OK -275 to -295, leaving one margin between them and one
    // below.
    mCloseButton.setPosition(m, 3 * b + 2 * m - mHeight);
    mOkButton.setSize(mWidth - 2 * m, b);
    mOkButton.setPosition(m, b + m - mHeight);
    return preferred;
}

}  // namespace Gui::Private
