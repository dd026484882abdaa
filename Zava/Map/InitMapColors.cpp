#include "Zava/Map/InitMapColors.h"

#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"

#include <stdexcept>

void initMapColors(const zuz::ServiceProperties& config) {
    if (!colorsInitialized()) {
        throw std::runtime_error("initColors() must be called before initMapColors!");
    }
    for (const MapColorRow& row : mapColorRows()) {
        // The default is taken just before the row is read, so it sees its base as configured.
        readConfigColor(config, row.name, *row.color, row.defaultValue());
    }
}
