#include "screens/dialogs/AboutContactsText.h"

#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/TextBlockLink.h"
#include "Zava/Graphics/GUI/Components/TextBlockNewLine.h"
#include "Zava/Graphics/GUI/Components/TextBlockString.h"
#include "Zava/Zava_Main/IssueReportTexts.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "framework/config/ZavaXMLConfigManager.h"

#include <memory>

namespace Gui {

namespace {

/// A contact from section "Internet" of the application state, or a placeholder that shows it is missing.
std::string contact(const std::string& key, const std::string& placeholder) {
    std::string value;
    if (const zuz::IZavaConfigManager* settings = getAppConfigManager()) {
        settings->getString(key, value, "Internet");
    }
    return value.empty() ? placeholder : value;
}

}  // namespace

std::string AboutContactsText::className() const {
    return "AboutContactsText";
}

void AboutContactsText::rebuild() {
    std::string address = getSupportEmail();
    const std::string shownAddress = address.empty() ? "[support e-mail not configured]" : address;
    BitmapFont* font = mTextStyle.font;
    clearBlocks();
    addBlock(std::make_unique<TextBlockString>(font, "For support please contact us at:", GuiColors::dlsText));
    addBlock(std::make_unique<TextBlockNewLine>(font));
    addBlock(std::make_unique<TextBlockString>(font, "E-mail: ", GuiColors::dlsText));
    addBlock(std::make_unique<TextBlockLink>(
        font, shownAddress, GuiColors::dlsBlue,
        [address] {
            if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
                delegate->SendIssueReport(address, "Kiv Feedback", "", "");
            }
        },
        GuiColors::buttonMainBackgroundPressed));
    addBlock(std::make_unique<TextBlockNewLine>(font));
    addBlock(std::make_unique<TextBlockString>(
        font,
        "Telephone: " + contact("SupportPhone1", "[support telephone 1 not configured]") + " or " +
            contact("SupportPhone2", "[support telephone 2 not configured]") + ", option 6",
        GuiColors::dlsText));
    arrangeBlocks();
}

}  // namespace Gui
