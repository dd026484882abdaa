#pragma once

#include "screens/standins/StandInPanel.h"

#include <string>

class IWxDataManager;

namespace Gui {

/// Stand-in. The plain page of the dispatcher's flight lists. A labelled panel until the real window is built.
class FlightListWindow : public StandInPanel {
public:
    FlightListWindow();

    std::string className() const override;

    void setWxDataManager(IWxDataManager* manager) { mWxDataManager = manager; }
    IWxDataManager* getWxDataManager() const { return mWxDataManager; }

private:
    IWxDataManager* mWxDataManager = nullptr;
};

}  // namespace Gui
