/*
 * A single parse of the colour file feeds all three initialisers, so the named, map and GUI
 * colours come from the same content even if the file changes meanwhile.
 */
#include "Zava/Zava_Main/ApplicationColors.h"

#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/GUI/Components/GuiPalette.h"
#include "Zava/Map/InitMapColors.h"
#include "framework/platform/PlatformHelpers.h"

std::string applicationColorFilePath() {
    return PlatformHelpers::getInstance().folderPath(IPlatformHelpers::FOLDER_RESOURCES, "") + "Data/GUI/colors.cfg";
}

void loadApplicationColors() {
    const zuz::ServiceProperties colors = loadColorConfig(applicationColorFilePath());
    initColors(colors);
    initMapColors(colors);
    initGuiColors(colors);
}
