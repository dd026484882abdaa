#pragma once

#include "screens/standins/StandInPanel.h"

#include <array>
#include <string>

namespace Gui {

/// Stand-in. The groups of the menu bar. A labelled panel until the real window is built.
class TopMenu : public StandInPanel {
public:
    TopMenu();

    std::string className() const override;

    int getBarHeight() const;
    void setSignedIn(bool signedIn) { mSignedIn = signedIn; }
    bool isSignedIn() const { return mSignedIn; }
    void setItemEnabled(int item, bool enabled);
    bool isItemEnabled(int item) const;
    /// Items 0 to 6 carry check marks; any other is a programming error.
    void setItemChecked(int item, bool checked);
    bool isItemChecked(int item) const;
    void simulateClick(int item) { mLastClicked = item; }
    int getLastClicked() const { return mLastClicked; }
    /// The flight-plan items act on a loaded route only.
    void setFlightPlanLoaded(bool loaded) { mFlightPlanLoaded = loaded; }
    bool isFlightPlanLoaded() const { return mFlightPlanLoaded; }

private:
    bool mSignedIn = false;
    std::array<bool, 11> mEnabled{true, true, true, true, true, true, true, true, true, true, true};
    std::array<bool, 7> mChecked{};
    int mLastClicked = -1;
    bool mFlightPlanLoaded = false;
};

}  // namespace Gui
