#pragma once

#include "screens/flightlists/FlightData.h"
#include "screens/flightlists/FlightGroup.h"
#include "screens/flightlists/FlightListBaseWindow.h"
#include "screens/flightlists/FlightListDataManager.h"
#include "screens/flightlists/FlightListEntry.h"
#include "screens/flightlists/FlightListServices.h"
#include "screens/map/WxProductTimeHelper.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class IWxDataManager;

namespace Gui {

/// The dispatcher's flights as cards in the groups Active, Future and Past by
/// their block times; flights more than three hours away are not listed. The
/// list keeps the map in step: what it files out of range, and past flights
/// outside the default profile, it hides there. Selecting a flight anywhere
/// expands its card; expanding a card selects the flight.
class FlightListWindow : public FlightListBaseWindow {
public:
    static constexpr double RECLASSIFY_SECONDS = 60.0;

    FlightListWindow();
    explicit FlightListWindow(const FlightListServices& services);
    ~FlightListWindow() override;

    std::string className() const override;
    void update(double seconds) override;
    int layout() override;
    void initOrderSelector() override;
    void searchTextChanged(const std::string& text) override;

    /// Where the cards read the weather products' issue times.
    void setProductTimeSource(IWxDataManager* source);
    IWxDataManager* getProductTimeSource() const { return mProductTimeSource; }

    void addOrUpdateFlight(const std::string& key, const FlightData& data);
    void removeFlight(const std::string& key);
    /// Expands the selected flight's card and scrolls to it; collapses the others.
    void showSelectedFlight(const std::string& key);
    /// Files every flight anew against the current time.
    void reclassifyAll();

    FramedLabeledCheckbox& getHideAllBox() { return *mHideAll; }
    FramedLabeledCheckbox& getDisplayHiddenBox() { return *mDisplayHidden; }
    FlightGroup& getGroup(int group) { return *mGroups.at(group); }
    const std::map<std::string, FlightListEntry>& getEntries() const { return mEntries; }
    FlightListDataManager& getDataManager() { return mDataManager; }
    const WxProductTimeHelper& getTimeHelper() const { return mTimeHelper; }

private:
    void rebuild();
    void sortCards(std::vector<FlightListEntry*>& cards, bool byDeparture) const;
    void onOutOfRange(const std::string& key);
    void updateMapVisibility(const std::string& key, FlightListEntry& entry);
    bool matchesSearch(const FlightListEntry& entry, const std::string& text) const;
    void followRekeyedSelection(const std::string& newKey);
    void passSelectionOfRemoved(const std::string& removedKey);
    void followSelection(const std::string& oldKey, const std::string& newKey);

    std::unique_ptr<FramedLabeledCheckbox> mHideAll;
    std::unique_ptr<FramedLabeledCheckbox> mDisplayHidden;
    std::map<int, std::unique_ptr<FlightGroup>> mGroups;
    const FlightListServices mServices;
    FlightListDataManager mDataManager;
    WxProductTimeHelper mTimeHelper;
    IWxDataManager* mProductTimeSource = nullptr;
    std::map<std::string, FlightListEntry> mEntries;
    double mReclassifyTimer = 0.0;
    std::uint64_t mEntriesCreated = 0;
    std::unique_ptr<Window> mSpacers[3];
};

}  // namespace Gui
