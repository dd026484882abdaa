/*
 * Builds the about dialog's contact text from blocks in reading order: a heading, an e-mail line
 * whose address is a clickable link, and a telephone line. AboutDialog::layout() calls rebuild()
 * and then reads the width and height to size the window.
 */
#include "screens/dialogs/AboutContactsText.h"

#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/TextBlockLink.h"
#include "Zava/Graphics/GUI/Components/TextBlockNewLine.h"
#include "Zava/Graphics/GUI/Components/TextBlockString.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"

#include <memory>
#include <string>

namespace Gui {

namespace {

// The maker's support contacts, the same for every deployment; the numbers are those
// that the closing text of an issue report names.
constexpr const char* kSupportAddress = "support@kiv.example";
constexpr const char* kTollFreeNumber = "+1 800 555 0199";
constexpr const char* kInternationalNumber = "+1 202 555 0147";

}  // namespace

std::string AboutContactsText::className() const {
    return "AboutContactsText";
}

void AboutContactsText::rebuild() {
    BitmapFont* font = mTextStyle.font;
    // Rebuilding happens at every layout of the dialog, so the old blocks must go first or the
    // text would be appended again.
    clearBlocks();
    addBlock(std::make_unique<TextBlockString>(font, "For support please contact us at:", GuiColors::dlsText));
    addBlock(std::make_unique<TextBlockNewLine>(font));
    addBlock(std::make_unique<TextBlockString>(font, "E-mail: ", GuiColors::dlsText));
    addBlock(std::make_unique<TextBlockLink>(
        font, kSupportAddress, GuiColors::dlsBlue,
        [] {
            // The delegate is looked up at the click, not at the rebuild; when there is none, the
            // click does nothing.
            if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
                delegate->SendIssueReport(kSupportAddress, "Kiv Feedback", "", "");
            }
        },
        GuiColors::buttonMainBackgroundPressed));
    addBlock(std::make_unique<TextBlockNewLine>(font));
    // Starting from a std::string makes the + a concatenation; two plain character pointers cannot
    // be added.
    addBlock(std::make_unique<TextBlockString>(
        font, std::string("Telephone: ") + kTollFreeNumber + " or " + kInternationalNumber + ", option 6",
        GuiColors::dlsText));
    arrangeBlocks();
}

}  // namespace Gui
