#include "screens/dialogs/AboutContactsText.h"

#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/TextBlockLink.h"
#include "Zava/Graphics/GUI/Components/TextBlockNewLine.h"
#include "Zava/Graphics/GUI/Components/TextBlockString.h"
#include "Zava/Zava_Main/IssueReportTexts.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "framework/config/ZavaXMLConfigManager.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Gui {

namespace {

/// A contact from section "Internet" of the application state; empty when the deployment has set none.
std::string contact(const std::string& key) {
    std::string value;
    if (const zuz::IZavaConfigManager* settings = getAppConfigManager()) {
        settings->getString(key, value, "Internet");
    }
    return value;
}

}  // namespace

std::string AboutContactsText::className() const {
    return "AboutContactsText";
}

void AboutContactsText::rebuild() {
    // A contact the deployment has not set is left out, not shown as a gap to fill in.
    std::string address = getSupportEmail();
    std::vector<std::string> phones;
    for (const char* key : {"SupportPhone1", "SupportPhone2"}) {
        if (std::string phone = contact(key); !phone.empty()) {
            phones.push_back(std::move(phone));
        }
    }
    BitmapFont* font = mTextStyle.font;
    clearBlocks();
    if (address.empty() && phones.empty()) {
        arrangeBlocks();
        return;
    }
    addBlock(std::make_unique<TextBlockString>(font, "For support please contact us at:", GuiColors::dlsText));
    if (!address.empty()) {
        addBlock(std::make_unique<TextBlockNewLine>(font));
        addBlock(std::make_unique<TextBlockString>(font, "E-mail: ", GuiColors::dlsText));
        addBlock(std::make_unique<TextBlockLink>(
            font, address, GuiColors::dlsBlue,
            [address] {
                if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
                    delegate->SendIssueReport(address, "Kiv Feedback", "", "");
                }
            },
            GuiColors::buttonMainBackgroundPressed));
    }
    if (!phones.empty()) {
        std::string line = "Telephone: " + phones.front();
        if (phones.size() > 1) {
            line += " or " + phones.back();
        }
        addBlock(std::make_unique<TextBlockNewLine>(font));
        addBlock(std::make_unique<TextBlockString>(font, line + ", option 6", GuiColors::dlsText));
    }
    arrangeBlocks();
}

}  // namespace Gui
