#pragma once

#include "Zava/Graphics/GUI/Components/FloatingWindow.h"
#include "Zava/Map/services/AirportInfo.h"
#include "Zava/Map/services/RelatedAirportsObserver.h"
#include "flightplan/geodesy/LatLon.h"

#include <functional>
#include <memory>
#include <string>

class RelatedAirports;

namespace Gui {

class MetarFloatingWindowImplementation;

/// The pop-up beside a tapped airport: its code and name over the METAR,
/// D-ATIS and TAF tabs, and with the airport lists on, the favourite box and
/// the uplink button.
class MetarFloatingWindow : public FloatingWindow, public RelatedAirportsObserver {
public:
    using Implementation = MetarFloatingWindowImplementation;

    static constexpr double MIN_WIDTH_MM = 78.4;
    static constexpr double TAB_BAR_MM = 11.06;
    static constexpr double BUTTON_ROW_MM = 8.18;
    static constexpr double UPLINK_WIDTH_MM = 36.13;
    static constexpr double MAX_HEIGHT_MM = 110.0;
    static constexpr double ANCHOR_DISTANCE_MM = 2.8;

    MetarFloatingWindow();
    ~MetarFloatingWindow() override;

    std::string className() const override;
    void removeAllChildren() override;
    void rescale() override;
    void refresh() override;
    void show() override;
    void hide() override;
    /// A page taking the focus keeps the window open; any other window closes it.
    void focusChanged(Window* focused) override;
    void drawSelf() override;
    int layout() override;

    void favoriteAirportAdded(const std::string& code) override;
    void favoriteAirportRemoved(const std::string& code) override;
    void favoriteAirportRefreshed(const std::string& code) override;

    /// Fills the window with the airport and shows it pointing at the anchor.
    void initialize(const LatLon& anchor, const AirportInfo& info);
    /// Not owned; the window observes it until it is gone.
    void setAirportLists(RelatedAirports* lists);
    RelatedAirports* getAirportLists() const;
    /// "METAR", "DATIS" or "TAF", when that tab is enabled.
    void selectTabByName(const std::string& name);
    /// Enables the tabs by the customization and the uplink button by the sign-in.
    void refreshTabs();
    void refreshFavouriteBox();
    /// Whether a user is signed in; none reads as signed out.
    void setSignedInQuery(std::function<bool()> query) { mSignedIn = std::move(query); }
    /// Run when the window loses the focus, before it hides.
    void setFocusLostCallback(std::function<void()> callback);
    const std::function<void()>& getFocusLostCallback() const { return mFocusLost; }

    int getSelectedTab() const;
    /// The selected tab's page name ("METAR", "DATIS", "TAF").
    std::string getSelectedTabName() const;
    int getOverflow() const;
    Implementation& getImplementation() { return *mImpl; }

private:
    void buildTabs();
    void fill(const AirportInfo& info);
    void tabPicked(int index);
    int pageHeightFor(int width);
    void computeSize();
    bool buttonRowShown() const;

    std::shared_ptr<Implementation> mImpl;
    std::function<bool()> mSignedIn;
    std::function<void()> mFocusLost;
    bool mButtonRow = false;
    int mPageHeight = 0;
};

}  // namespace Gui
