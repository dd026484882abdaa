#pragma once

#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/GUI/Components/IconButton.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/Separator.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "screens/flightlists/EfbStatusLine.h"
#include "screens/flightlists/FlightData.h"
#include "screens/flightlists/FlightWindowStatusSubwindow.h"
#include "screens/map/WxProductTimeHelper.h"

#include <string>

namespace Gui {

/// "Dispatched EFBs" of an expanded flight card: for one EFB at a time (paged
/// with two chevrons) its profile, uplink state, flight-plan and briefing match
/// and the issue times of the weather it holds. The EFB on display stays on
/// display across fills while it still reports. Displays only.
class FlightWindowStatus : public Window {
public:
    static constexpr const char* TITLE = "Dispatched EFBs";
    static constexpr const char* NO_EFB = "No EFB connected";
    /// The order the weather lines follow, by catalogue source.
    static constexpr int WEATHER_ORDER[] = {11, 10, 2, 18, 5, 4, 3, 1, 7, 13, 0, 9, 8, 12, 6};

    /// timeHelper is copied; none treats every product time as current.
    FlightWindowStatus(const std::string& flightKey, const WxProductTimeHelper* timeHelper);
    ~FlightWindowStatus() override;

    std::string className() const override;
    void drawSelf() override;
    int layout() override;

    void setFlight(const FlightData& data);
    int getPreferredHeight() const;

    /// The lines of one EFB of the flight.
    static EfbLines buildEfbLines(const EfbStateEntry& efb, const FlightData& data, const WxProductTimeHelper* helper);

    void showPrevious();
    void showNext();
    /// -1 while no EFB is shown.
    int getShownIndex() const { return mEfbShown ? mIndex : -1; }
    int getEfbCount() const { return mEfbCount; }
    LabelText& getUserLabel() { return mUserLabel; }
    IconButton& getPreviousButton() { return mPreviousButton; }
    IconButton& getNextButton() { return mNextButton; }
    FlightWindowStatusSubwindow& getSubwindow() { return mSubwindow; }

private:
    int findEfbIndex() const;
    void showEfb(int index);
    void updatePageButtons();
    void tellParentSizeChanged();

    RoundedRect mFrame;
    LabelText mTitle;
    Separator mSeparator;
    FlightWindowStatusSubwindow mSubwindow;
    LabelText mUserLabel;
    IconButton mPreviousButton;
    IconButton mNextButton;
    WxProductTimeHelper mTimeHelper;
    bool mHasTimeHelper = false;
    FlightData mData;
    std::string mFlightId;
    int mIndex = 0;
    int mEfbCount = 0;
    bool mEfbShown = false;
};

}  // namespace Gui
