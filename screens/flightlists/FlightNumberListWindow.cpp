/*
 * Turns the data manager's reports into rows and shows them filtered and sorted. Each number has
 * an entry that owns its row, while the base class's list is given plain pointers to those rows.
 * Changes to the data or the search text alter the entries and request a rebuild; the next update
 * carries it out, so many changes cost one rebuild. rebuild empties the list and fills it from the
 * entries the search leaves.
 */
#include "screens/flightlists/FlightNumberListWindow.h"

#include "Zava/Zava_Main/FlightManager.h"
#include "screens/flightlists/FlightListTexts.h"

#include <algorithm>
#include <vector>

namespace Gui {

FlightNumberListWindow::FlightNumberListWindow() : FlightNumberListWindow(FlightListServices::global()) {}

FlightNumberListWindow::FlightNumberListWindow(const FlightListServices& services)
    : mServices(services), mDataManager(services.flights, services.profiles) {
    getTitle().setText("Flight Numbers List");
    initOrderSelector();
    mDataManager.setOnFlightNumberUpdated(
        [this](std::string number, const FlightNumberData& data) { addOrUpdateNumber(number, data); });
    mDataManager.setOnFlightNumberRemoved([this](std::string number) { removeNumber(number); });
}

FlightNumberListWindow::~FlightNumberListWindow() {
    // The entries are destroyed before the base class's list, which must not keep pointers to
    // their rows.
    getList().clearItems();
}

std::string FlightNumberListWindow::className() const {
    return "FlightNumberListWindow";
}

void FlightNumberListWindow::initOrderSelector() {
    getOrderSelector().setOrders(
        {OrderSelector::FLIGHT_NUMBER, OrderSelector::DEPARTURE_AIRPORT, OrderSelector::ARRIVAL_AIRPORT});
    FlightListBaseWindow::initOrderSelector();
}

int FlightNumberListWindow::layout() {
    const int preferred = FlightListBaseWindow::layout();
    // The spacer only pushes the box to the row's right end.
    mSpacer = std::make_unique<Window>();
    FramedLabeledCheckbox& selectAll = getSelectAllBox();
    rows().addStretchedWidth(mSpacer.get());
    rows().addWithWidth(&selectAll, selectAll.getPreferredWidth());
    rows().apply(0, 0);
    mSpacer.reset();
    // y falls towards the bottom, so subtracting the margin starts the list one margin below the
    // box.
    placeList(selectAll.getBottom() - mMargin);
    return preferred;
}

void FlightNumberListWindow::update(double seconds) {
    // The data manager runs first, so changes it reports during this call are in the list before
    // the child windows update.
    mDataManager.update();
    if (takeRebuildRequest()) {
        rebuild();
    }
    WindowCollection::update(seconds);
}

void FlightNumberListWindow::addOrUpdateNumber(const std::string& number, const FlightNumberData& data) {
    auto it = mEntries.find(number);
    if (it != mEntries.end()) {
        it->second.card->setFlightNumberData(data);
    } else {
        FlightNumberListEntry entry;
        entry.card = std::make_unique<FlightNumberWindow>(number, mServices.flights, mServices.profiles);
        entry.card->setFlightNumberData(data);
        // Only a new row registers with the box; an updated one is already its client.
        entry.card->attachProfileController(&getSelectAllBox());
        it = mEntries.emplace(number, std::move(entry)).first;
    }
    it->second.card->refreshDefaultProfile();
    it->second.data = data;
    requestRebuild();
}

void FlightNumberListWindow::removeNumber(const std::string& number) {
    const auto it = mEntries.find(number);
    if (it == mEntries.end()) {
        return;
    }
    // The list lets go of the row before erase destroys it.
    getList().removeItem(it->second.card.get());
    mEntries.erase(it);
    // The box forgets the row's client at once, so its state no longer counts it.
    getSelectAllBox().clientChanged();
    requestRebuild();
}

void FlightNumberListWindow::searchTextChanged(const std::string& text) {
    for (auto& [number, entry] : mEntries) {
        // A row is hidden only if a text is given and none of the three fields contains it: JFK
        // keeps a row whose departure code is KJFK, and an empty text hides nothing.
        entry.hiddenBySearch = !text.empty() && !containsText(entry.data.entry.uniqueFlight.FlightID, text) &&
                               !containsText(departureCode(entry.data.flightPlan), text) &&
                               !containsText(arrivalCode(entry.data.flightPlan), text);
    }
    requestRebuild();
}

void FlightNumberListWindow::rebuild() {
    getList().clearItems();
    std::vector<FlightNumberListEntry*> listed;
    for (auto& [number, entry] : mEntries) {
        // Set both ways on each rebuild, so a row that matches again rejoins the Select All box.
        entry.card->setExcluded(entry.hiddenBySearch);
        if (!entry.hiddenBySearch) {
            listed.push_back(&entry);
        }
    }
    // Builds a comparator from a function that picks the sort text; the pickers return references,
    // so comparing copies no strings.
    const auto by = [](auto key) {
        return [key](const FlightNumberListEntry* a, const FlightNumberListEntry* b) {
            return lessIgnoringAsciiCase(key(*a), key(*b));
        };
    };
    switch (getOrderSelector().getOrder()) {
        case OrderSelector::ARRIVAL_AIRPORT:
            std::sort(listed.begin(), listed.end(), by([](const FlightNumberListEntry& e) -> const std::string& {
                          return arrivalCode(e.data.flightPlan);
                      }));
            break;
        case OrderSelector::DEPARTURE_AIRPORT:
            std::sort(listed.begin(), listed.end(), by([](const FlightNumberListEntry& e) -> const std::string& {
                          return departureCode(e.data.flightPlan);
                      }));
            break;
        case OrderSelector::FLIGHT_NUMBER:
            std::sort(listed.begin(), listed.end(), by([](const FlightNumberListEntry& e) -> const std::string& {
                          return e.data.entry.uniqueFlight.FlightID;
                      }));
            break;
        // Any other order leaves the rows sorted by the map's key, the number.
        default:
            break;
    }
    for (FlightNumberListEntry* entry : listed) {
        getList().addItem(entry->card.get());
    }
}

}  // namespace Gui
