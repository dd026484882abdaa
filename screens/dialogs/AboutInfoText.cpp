/*
 * Builds the about dialog's information text: a version line, then an AIRAC line if the source
 * supplies a cycle, then a database line in one customization mode. rebuild() asks for the data
 * each time it runs, so a changed source or setting appears at the next rebuild.
 */
#include "screens/dialogs/AboutInfoText.h"

#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/TextBlockNewLine.h"
#include "Zava/Graphics/GUI/Components/TextBlockString.h"
#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "Zava/Zava_Main/Services.h"
#include "framework/config/ZavaXMLConfigManager.h"

#include <algorithm>
#include <memory>

namespace Gui {

namespace {

/// The maker's operators ask for their airports database by this customization mode.
const std::string OWN_DATABASE_MODE = "ba";

// Without a configuration manager the name stays empty, and rebuild() then leaves the line out.
std::string airportsDatabaseName() {
    std::string name;
    if (const zuz::IZavaConfigManager* settings = getAppConfigManager()) {
        settings->getString("AirportsDatabaseName", name, "Internet");
    }
    return name;
}

}  // namespace

std::string AboutInfoText::className() const {
    return "AboutInfoText";
}

void AboutInfoText::addText(const std::string& text) {
    addBlock(std::make_unique<TextBlockString>(mTextStyle.font, text, GuiColors::dlsText));
}

void AboutInfoText::addNewLine() {
    addBlock(std::make_unique<TextBlockNewLine>(mTextStyle.font));
}

void AboutInfoText::rebuild() {
    clearBlocks();
    std::string version = "Version: ";
    version.append(Services::kClientVersion);
    addText(version);
    std::string cycle;
    std::string validFrom;
    // Both strings stay empty without a source, so the cycle test below drops the AIRAC line.
    if (mAiracSource) {
        mAiracSource(cycle, validFrom);
    }
    if (!cycle.empty()) {
        // remove() only moves the kept characters forward; erase() cuts off the rest. "2024-03-21"
        // becomes "20240321".
        validFrom.erase(std::remove(validFrom.begin(), validFrom.end(), '-'), validFrom.end());
        addNewLine();
        // The first two characters of the cycle are dropped, "202403" giving "2403". The size test
        // yields an empty text for a cycle of one or two characters.
        addText("AIRAC valid from: " + validFrom + ", cycle: " + (cycle.size() > 2 ? cycle.substr(2) : std::string()));
    }
    if (getCustomizationString("mode") == OWN_DATABASE_MODE) {
        // Left out where the deployment names no database.
        if (const std::string database = airportsDatabaseName(); !database.empty()) {
            addNewLine();
            addText(database);
        }
    }
    arrangeBlocks();
}

}  // namespace Gui
