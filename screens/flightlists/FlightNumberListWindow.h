#pragma once

#include "screens/flightlists/FlightListBaseWindow.h"
#include "screens/flightlists/FlightListDataManager.h"
#include "screens/flightlists/FlightListServices.h"
#include "screens/flightlists/FlightNumberData.h"
#include "screens/flightlists/FlightNumberWindow.h"

#include <map>
#include <memory>
#include <string>

namespace Gui {

/// One flight number of the list and what the list knows of it.
struct FlightNumberListEntry {
    std::unique_ptr<FlightNumberWindow> card;
    bool hiddenBySearch = false;
    FlightNumberData data;
};

/// The dispatcher's flight numbers, one row each, whose boxes put the numbers
/// into the default weather profile; "Select All A/C" sets the listed ones.
class FlightNumberListWindow : public FlightListBaseWindow {
public:
    FlightNumberListWindow();
    explicit FlightNumberListWindow(const FlightListServices& services);
    ~FlightNumberListWindow() override;

    std::string className() const override;
    void update(double seconds) override;
    int layout() override;
    void initOrderSelector() override;
    void searchTextChanged(const std::string& text) override;

    void addOrUpdateNumber(const std::string& number, const FlightNumberData& data);
    void removeNumber(const std::string& number);

    const std::map<std::string, FlightNumberListEntry>& getEntries() const { return mEntries; }
    FlightListDataManager& getDataManager() { return mDataManager; }

private:
    void rebuild();

    const FlightListServices mServices;
    std::map<std::string, FlightNumberListEntry> mEntries;
    FlightListDataManager mDataManager;
    std::unique_ptr<Window> mSpacer;
};

}  // namespace Gui
