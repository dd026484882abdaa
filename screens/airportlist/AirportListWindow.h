#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/GUI/Components/DragButton.h"
#include "Zava/Graphics/GUI/Components/FlickWindow.h"
#include "Zava/Map/services/RelatedAirportsObserver.h"
#include "screens/airportlist/AirportListCallbacks.h"
#include "screens/airportlist/AirportListMode.h"
#include "screens/airportlist/AirportWxSummary.h"
#include "screens/airportlist/ContentWindow.h"
#include "screens/airportlist/HeaderWindow.h"
#include "screens/airportlist/ItemWindow.h"
#include "weather/records/WxConditionCodes.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

class RelatedAirports;

namespace Gui {

/// The panel that slides in from the right edge of the pilot's map with the
/// favourite airports and their weather at a glance. The favourites are the
/// model's; the panel shows what the model reports and asks it for changes.
class AirportListWindow : public FlickWindow, public RelatedAirportsObserver {
public:
    static constexpr double WIDTH_MM = 55.8;
    static constexpr double HANDLE_BUTTON_MM = 8.18;
    /// The controller's identifier of the list's check button.
    static constexpr int LIST_BUTTON = 0;

    AirportListWindow();
    ~AirportListWindow() override;

    std::string className() const override;
    void rescale() override;
    void show() override;
    void hide() override;
    void drawSelf() override;
    int layout() override;
    void onClosed() override;
    void onOpenStateChanged() override;
    void onOpened() override;
    std::string usageName() const override { return "Airports weather list window"; }

    void favoriteAirportAdded(const std::string& code) override;
    void favoriteAirportRemoved(const std::string& code) override;
    void favoriteAirportRefreshed(const std::string& code) override;
    void relatedAirportChanged(const std::string& code, bool current) override;

    /// Not owned; the panel observes it from now on and shows its favourites.
    void setModel(RelatedAirports* model);
    RelatedAirports* getModel() const { return mModel; }
    /// Run after a row was tapped and the map moved to its airport.
    void setItemClickCallback(std::function<void()> callback) { mItemClick = std::move(callback); }
    void setHandleVisible(bool visible) { mHandle.setVisibleFlag(visible); }
    bool isHandleVisible() const { return mHandle.isVisible(); }
    void setMode(AirportListMode mode);
    AirportListMode getMode() const { return mMode; }
    /// The developer's fixed list, good and bad codes, offered to the model.
    void fillWithTestAirports();

    /// The row of the code, or none.
    ItemWindow* getRow(const std::string& code);
    HeaderWindow& getHeader() { return mHeader; }
    ContentWindow& getContent() { return mContent; }
    DragButton& getHandle() { return mHandle; }

private:
    struct Row {
        std::unique_ptr<ItemWindow> window;
        AirportWxSummary summary;
    };

    AirportWxSummary buildSummary(const std::string& code) const;
    void rowTapped(const std::string& code);
    void handlePressed();

    HeaderWindow mHeader;
    ContentWindow mContent;
    BorderedRoundedRect mBackground;
    DragButton mHandle;
    std::map<std::string, Row> mRows;
    AirportListMode mMode = AirportListMode::NORMAL;
    RelatedAirports* mModel = nullptr;
    WxConditionCodes mConditionCodes;
    std::function<void()> mItemClick;
};

}  // namespace Gui
