#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/GUI/Components/ScrollWindow.h"
#include "screens/flightlists/FlightData.h"
#include "screens/flightlists/FlightWindowBody.h"
#include "screens/flightlists/FlightWindowHeader.h"

#include <functional>
#include <string>

class WxProductTimeHelper;

namespace Gui {

class MultiCheckboxController;

/// The card of one flight in the dispatcher's flight lists: a header row that
/// is always there and, while expanded, the flight's details under it. The card
/// does not expand by itself: a click on the header asks the owning list, which
/// answers with setExpanded. Height changes reach the list through the
/// scroll-window size propagation.
class FlightWindow : public ScrollWindow {
public:
    /// Told (flight key, expand) when the header is clicked.
    using ToggleCallback = std::function<void(const std::string& flightKey, bool expand)>;

    /// timeHelper: the list's, copied into the EFB panel; none treats every product time as current.
    FlightWindow(const std::string& flightKey, const WxProductTimeHelper* timeHelper);
    ~FlightWindow() override;

    std::string className() const override;
    void childChangedSize(Window* child) override;
    /// The frame, while expanded.
    void drawOverlay() override;
    int layout() override;
    /// 14 mm collapsed; with the body (overlapping the header by a pixel) expanded.
    int getPreferredHeight() const override;

    /// Fills the header, then the body.
    void setFlight(const FlightData& data);
    /// Replaces any earlier callback.
    void setToggleCallback(ToggleCallback callback);
    bool isExpanded() const { return mExpanded; }
    /// Attaches or detaches the body; the current state does nothing.
    void setExpanded(bool expanded);

    /// Registers the default-profile box, respectively the eye, with the list's group box.
    void attachProfileController(MultiCheckboxController* controller);
    void attachVisibilityController(MultiCheckboxController* controller);
    /// An unlisted (filtered out) card's controls take no part in the group boxes.
    void setListed(bool listed);
    /// Show the flight manager's flags without running the controls' actions.
    void refreshProfileCheck();
    void refreshVisibilityCheck();

    const std::string& getFlightKey() const { return mFlightKey; }
    FlightWindowHeader& getHeader() { return mHeader; }
    FlightWindowBody& getBody() { return mBody; }

private:
    void onHeaderClicked();

    FlightWindowHeader mHeader;
    FlightWindowBody mBody;
    BorderedRoundedRect mFrame;
    bool mExpanded = false;
    const std::string mFlightKey;
    ToggleCallback mToggleCallback;
};

}  // namespace Gui
