#pragma once

#include "screens/standins/StandInPanel.h"

#include <string>

class MapManager;

namespace Gui {

/// Stand-in. The moving map. A labelled panel until the real window is built.
class MapWindow : public StandInPanel {
public:
    MapWindow();

    std::string className() const override;

    void setMapManager(MapManager* manager) { mMapManager = manager; }
    MapManager* getMapManager() const { return mMapManager; }

private:
    MapManager* mMapManager = nullptr;
};

}  // namespace Gui
