#pragma once

#include "screens/standins/StandInPanel.h"

#include <functional>
#include <string>

class IAirportLists;

namespace Gui {

/// Stand-in. The airport weather floating window. A labelled panel until the real window is built.
class MetarFloatingWindow : public StandInPanel {
public:
    MetarFloatingWindow();

    std::string className() const override;

    void setAirportLists(IAirportLists* lists) { mAirportLists = lists; }
    IAirportLists* getAirportLists() const { return mAirportLists; }
    /// Run when the window loses the focus and hides.
    void setFocusLostCallback(std::function<void()> callback) { mFocusLost = std::move(callback); }
    const std::function<void()>& getFocusLostCallback() const { return mFocusLost; }
    void selectTabByName(const std::string& name) { mSelectedTab = name; }
    const std::string& getSelectedTab() const { return mSelectedTab; }

private:
    IAirportLists* mAirportLists = nullptr;
    std::function<void()> mFocusLost;
    std::string mSelectedTab;
};

}  // namespace Gui
