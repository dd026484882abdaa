/*
 * Keeps one entry with a card per flight key and shows the cards in the Active, Future and Past
 * groups. Data flows in through the data manager's callbacks, which run inside update() and change
 * mEntries; most changes only request a rebuild, and rebuild() then refills the groups from the
 * entries. Selection belongs to the flight manager: cards ask it to select, and
 * showSelectedFlight() opens the card that is reported back. The entries own the cards while the
 * groups hold plain pointers, so a card must leave its group before its entry goes.
 */
#include "screens/flightlists/FlightListWindow.h"

#include "Zava/Zava_Main/FlightManager.h"
#include "framework/logger/Logger.h"
#include "framework/time/CurrentTime.h"
#include "screens/flightlists/FlightListTexts.h"
#include "services/dispatcher/FlightKeys.h"

#include <algorithm>
#include <utility>

namespace Gui {

FlightListWindow::FlightListWindow() : FlightListWindow(FlightListServices::global()) {}

FlightListWindow::FlightListWindow(const FlightListServices& services)
    : mHideAll(std::make_unique<FramedLabeledCheckbox>(
          std::map<int, std::string>{{0, "Display All A/C"}, {1, "Hide All A/C"}, {2, "Hide All A/C"}}, nullptr, true)),
      mDisplayHidden(std::make_unique<FramedLabeledCheckbox>(
          std::map<int, std::string>{{0, "Display hidden A/C in the list"},
                                     {1, "Display hidden A/C in the list"},
                                     {2, "Display hidden A/C in the list"}},
          [this](bool) { requestRebuild(); }, true)),
      mServices(services),
      mDataManager(services.flights, services.profiles) {
    getTitle().setText("Flight List");
    mDisplayHidden->setFrameVisible(false);
    mDisplayHidden->setEnabledWithoutClients(true);
    mDisplayHidden->setState(MultiCheckboxController::NONE);
    mDisplayHidden->setState(MultiCheckboxController::ALL);
    addChild(mHideAll.get());
    addChild(mDisplayHidden.get());
    // During construction this call runs this class's version, which supplies the orders before
    // the base class hosts the drop-down.
    initOrderSelector();
    // OUT_OF_RANGE gets no group, so entries classified that way have no place in the list and
    // must be filtered out before a group is looked up.
    mGroups.emplace(ACTIVE, std::make_unique<FlightGroup>("Active", 0));
    mGroups.emplace(FUTURE, std::make_unique<FlightGroup>("Future", 1));
    mGroups.emplace(PAST, std::make_unique<FlightGroup>("Past", 0));
    for (const auto& [number, group] : mGroups) {
        getList().addItem(group.get());
    }
    // Flights reported since mDataManager was built have been waiting for this callback and arrive
    // with the first update().
    mDataManager.setOnFlightUpdated([this](std::string key, const FlightData& data) { addOrUpdateFlight(key, data); });
    mDataManager.setOnFlightRemoved([this](std::string key) { removeFlight(key); });
    mDataManager.setOnSelectedFlightChanged([this](std::string key) { showSelectedFlight(key); });
}

// The groups, the list and the window were given plain pointers to objects owned by members. Those
// members are destroyed before the base class, so the pointers are taken out first.
FlightListWindow::~FlightListWindow() {
    for (const auto& [number, group] : mGroups) {
        group->clearItems();
    }
    getList().clearItems();
    removeChild(mDisplayHidden.get());
    removeChild(mHideAll.get());
}

std::string FlightListWindow::className() const {
    return "FlightListWindow";
}

void FlightListWindow::initOrderSelector() {
    getOrderSelector().setOrders({OrderSelector::TIME, OrderSelector::ARRIVAL_AIRPORT, OrderSelector::DEPARTURE_AIRPORT,
                                  OrderSelector::STATUS, OrderSelector::FLIGHT_NUMBER, OrderSelector::PROFILE});
    FlightListBaseWindow::initOrderSelector();
}

// The helper gets its source before its intervals are loaded. Every card was given a pointer to
// this same helper, so it must stay in place as long as the cards exist.
void FlightListWindow::setProductTimeSource(IWxDataManager* source) {
    mProductTimeSource = source;
    mTimeHelper.setTimeSource(source);
    mTimeHelper.loadIntervals();
}

int FlightListWindow::layout() {
    const int preferred = FlightListBaseWindow::layout();
    // The spacers exist only to centre and spread the boxes in their rows.
    for (std::unique_ptr<Window>& spacer : mSpacers) {
        spacer = std::make_unique<Window>();
    }
    FramedLabeledCheckbox& selectAll = getSelectAllBox();
    rows().addStretchedWidth(mSpacers[0].get());
    rows().addWithWidth(mDisplayHidden.get(), mDisplayHidden->getPreferredWidth());
    rows().addStretchedWidth(mSpacers[1].get());
    rows().newRow();
    rows().addWithWidth(mHideAll.get(), mHideAll->getPreferredWidth());
    // Side by side where both fit with a margin between them; else each on a row of its own, so that
    // neither is cut by the other's frame.
    const int spacing = getMargin();
    // With a margin of 10 and a width of 400, 380 is available: boxes of 170 and 180 need 370 and
    // share the row, while 190 and 180 need 390 and are split.
    if (mHideAll->getPreferredWidth() + selectAll.getPreferredWidth() + 2 * spacing > mWidth - 2 * spacing) {
        rows().newRow();
    }
    rows().addStretchedWidth(mSpacers[2].get());
    rows().addWithWidth(&selectAll, selectAll.getPreferredWidth());
    // Places the windows, so it must run before the spacers are destroyed and before the bottom of
    // the "Select All" box is read for the list's top.
    rows().apply(0, 0);
    for (std::unique_ptr<Window>& spacer : mSpacers) {
        spacer.reset();
    }
    placeList(selectAll.getBottom() - mMargin);
    return preferred;
}

// Reports are delivered first, so the changes they make are rebuilt in the same frame and only
// once, however many there were. The periodic reclassification comes last, and its rebuild request
// is served in the next frame.
void FlightListWindow::update(double seconds) {
    mDataManager.update();
    if (takeRebuildRequest()) {
        rebuild();
    }
    WindowCollection::update(seconds);
    // Flights change group merely because time passes, without any report, so they are classified
    // again at intervals.
    mReclassifyTimer += seconds;
    if (mReclassifyTimer > RECLASSIFY_SECONDS) {
        mReclassifyTimer = 0.0;
        reclassifyAll();
    }
}

void FlightListWindow::reclassifyAll() {
    // One time for the whole pass, so all flights are judged against the same moment.
    const std::int64_t now = currentTime();
    for (auto& [key, entry] : mEntries) {
        entry.group = classifyFlight(entry.data.flightPlan, now);
        if (entry.group == OUT_OF_RANGE) {
            onOutOfRange(key);
        }
        updateMapVisibility(key, entry);
    }
    requestRebuild();
}

void FlightListWindow::onOutOfRange(const std::string& key) {
    // Only the selection of this very flight is cleared; another selected flight stays as it is.
    if (mServices.flights != nullptr && mServices.flights->getSelectedFlight() == key) {
        mServices.flights->selectFlight("");
    }
    ZUZ_LOG(zuz::LOG_INFO, zuz::moduleId("DRAW"),
            "Flight " << key << " filtered out of flight list because its out of +- 3 hours.");
}

// Changes the map only when the group calls for it, and notes in hiddenByList that the list did
// the hiding. A flight first seen out of range is hidden and noted; when it becomes FUTURE it is
// shown again and the note is cleared. A FUTURE flight hidden by other means has no note and stays
// hidden. While the note is set the flight is not hidden a second time, so one made visible
// elsewhere stays visible. ACTIVE changes nothing.
void FlightListWindow::updateMapVisibility(const std::string& key, FlightListEntry& entry) {
    FlightManager* flights = mServices.flights;
    if (flights == nullptr) {
        return;
    }
    if (entry.group == OUT_OF_RANGE && !entry.hiddenByList) {
        flights->setFlightVisible(key, false);
        entry.hiddenByList = true;
    } else if (entry.group == FUTURE && entry.hiddenByList) {
        flights->setFlightVisible(key, true);
        // A past flight in its default profile stays on the map.
        entry.hiddenByList = false;
    } else if (entry.group == PAST && !entry.hiddenByList && !flights->isInDefaultProfile(key)) {
        flights->setFlightVisible(key, false);
        entry.hiddenByList = true;
    }
}

void FlightListWindow::addOrUpdateFlight(const std::string& key, const FlightData& data) {
    auto it = mEntries.find(key);
    if (it != mEntries.end()) {
        // A known flight keeps its card, group and creation number; only reclassifyAll() moves it
        // to another group.
        it->second.card->setFlight(data);
    } else {
        FlightListEntry entry;
        entry.card = std::make_unique<FlightWindow>(key, &mTimeHelper);
        // The callback does not open the card itself but asks the flight manager. Collapsing sends
        // an empty key, which means no selection.
        entry.card->setToggleCallback([this](const std::string& flightKey, bool expand) {
            if (mServices.flights != nullptr) {
                mServices.flights->selectFlight(expand ? flightKey : std::string());
            }
        });
        entry.card->setFlight(data);
        entry.card->attachProfileController(&getSelectAllBox());
        entry.card->attachVisibilityController(mHideAll.get());
        entry.group = classifyFlight(data.flightPlan, currentTime());
        // Counts from 1 and is never reused, so a larger number means a later entry.
        entry.created = ++mEntriesCreated;
        if (entry.group == OUT_OF_RANGE) {
            onOutOfRange(key);
        }
        it = mEntries.emplace(key, std::move(entry)).first;
        // Must follow the insertion, because followSelection() opens the new card by walking
        // mEntries.
        followRekeyedSelection(key);
    }
    // The local entry above was moved from, so work goes on with the one in the map.
    FlightListEntry& entry = it->second;
    updateMapVisibility(key, entry);
    // The checks are refreshed after updateMapVisibility(), which may just have changed the
    // flight's visibility.
    entry.card->refreshProfileCheck();
    entry.card->refreshVisibilityCheck();
    entry.data = data;
    // matchesSearch() reads entry.data, so the new data has to be stored first.
    entry.hiddenBySearch = !matchesSearch(entry, getSearchField().getText());
    requestRebuild();
}

// A flight whose block times move gets a new key; its card stays open when
// the old key leaves before the new one comes (or the other way round).
void FlightListWindow::followRekeyedSelection(const std::string& newKey) {
    if (mServices.flights == nullptr) {
        return;
    }
    const std::string selected = mServices.flights->getSelectedFlight();
    // Applies when the old key has already left the list and the new one carries the same flight
    // number. While the old entry is still listed nothing happens here; passSelectionOfRemoved()
    // hands the selection over when that entry is removed.
    if (!selected.empty() && selected != newKey && !mEntries.contains(selected) &&
        dispatcher::flightNumberOfFlightKey(selected) == dispatcher::flightNumberOfFlightKey(newKey)) {
        followSelection(selected, newKey);
    }
}

// The same flight stays selected: its new card opens where the old one was,
// and neither the list nor the map moves.
void FlightListWindow::followSelection(const std::string& oldKey, const std::string& newKey) {
    // Uses the flight manager unchecked: both callers have returned already if there is none. If
    // it declines the change, the cards stay as they are.
    if (!mServices.flights->followRekeyedFlight(oldKey, newKey)) {
        return;
    }
    // Sets the cards directly instead of going through showSelectedFlight(), which would also
    // scroll the list.
    for (auto& [key, entry] : mEntries) {
        entry.card->setExpanded(key == newKey);
    }
}

// Hands the selection to the youngest entry of the same flight number created after the removed
// one. If the removed entry was number 4 and others are 2, 6 and 9, then 9 gets it; 2 is older and
// counts as a separate flight. With no successor the selection is left alone, and
// followRekeyedSelection() can still pick it up when the new key arrives. The removed entry must
// still be in mEntries, as at() throws otherwise.
void FlightListWindow::passSelectionOfRemoved(const std::string& removedKey) {
    if (mServices.flights == nullptr || mServices.flights->getSelectedFlight() != removedKey) {
        return;
    }
    const std::uint64_t removedCreated = mEntries.at(removedKey).created;
    const std::string number = dispatcher::flightNumberOfFlightKey(removedKey);
    const FlightListEntry* youngest = nullptr;
    std::string successor;
    for (const auto& [key, entry] : mEntries) {
        if (key != removedKey && entry.created > removedCreated && dispatcher::flightNumberOfFlightKey(key) == number &&
            (youngest == nullptr || entry.created > youngest->created)) {
            youngest = &entry;
            successor = key;
        }
    }
    if (youngest != nullptr) {
        followSelection(removedKey, successor);
    }
}

void FlightListWindow::removeFlight(const std::string& key) {
    const auto it = mEntries.find(key);
    if (it == mEntries.end()) {
        return;
    }
    // Runs before the erase, since it needs the creation number of the entry being removed.
    passSelectionOfRemoved(key);
    // The list may still be scrolling towards this card.
    getList().scrollTo(nullptr);
    if (const auto group = mGroups.find(it->second.group); group != mGroups.end()) {
        group->second->removeItem(it->second.card.get());
    }
    mEntries.erase(it);
    // The group boxes forget the card's controls at once.
    getSelectAllBox().clientChanged();
    mHideAll->clientChanged();
    requestRebuild();
}

// Closes all cards before opening one, so at most one stays open. An empty key, or one that has no
// entry, leaves them all closed.
void FlightListWindow::showSelectedFlight(const std::string& key) {
    for (auto& [flightKey, entry] : mEntries) {
        entry.card->setExpanded(false);
    }
    if (key.empty()) {
        return;
    }
    const auto it = mEntries.find(key);
    if (it == mEntries.end()) {
        return;
    }
    it->second.card->setExpanded(true);
    getList().scrollTo(it->second.card.get());
}

// One matching field is enough, and case counts: "KJ" finds a flight from KJFK, "kj" does not. The
// text is a parameter so that searchTextChanged() can pass on the one it was given.
bool FlightListWindow::matchesSearch(const FlightListEntry& entry, const std::string& text) const {
    if (text.empty()) {
        return true;
    }
    const FlightData& data = entry.data;
    return containsText(data.flight.tailNumber, text) ||
           containsText(data.flight.flightPlan.uniqueFlight.FlightID, text) ||
           containsText(data.flightPlan.aircraft.aircraftRegistration, text) ||
           containsText(departureCode(data.flightPlan), text) || containsText(arrivalCode(data.flightPlan), text);
}

void FlightListWindow::searchTextChanged(const std::string& text) {
    for (auto& [key, entry] : mEntries) {
        // The result is stored in the entry, so a rebuild for another reason need not search
        // again.
        entry.hiddenBySearch = !matchesSearch(entry, text);
    }
    requestRebuild();
}

void FlightListWindow::rebuild() {
    // Cards are only added below, so the groups must start empty or a card would be listed twice.
    for (const auto& [number, group] : mGroups) {
        group->clearItems();
    }
    // Any state other than NONE counts as ticked.
    const bool displayHidden = mDisplayHidden->getState() != MultiCheckboxController::NONE;
    std::map<int, std::vector<FlightListEntry*>> listed;
    for (auto& [key, entry] : mEntries) {
        // Such a card is listed neither by search nor by the "Display hidden" box; onOutOfRange()
        // has already dropped its selection.
        if (entry.group == OUT_OF_RANGE) {
            entry.card->setListed(false);
            continue;
        }
        // Without a flight manager no flight counts as visible, so cards appear only while hidden
        // ones are displayed.
        const bool visible = mServices.flights != nullptr && mServices.flights->isFlightVisible(key);
        const bool shown = !entry.hiddenBySearch && (visible || displayHidden);
        entry.card->setListed(shown);
        if (shown) {
            listed[entry.group].push_back(&entry);
        } else if (entry.card->isExpanded() && mServices.flights != nullptr) {
            // An open card that drops out of the list gives up its selection, so no flight stays
            // selected without a card to close it.
            mServices.flights->selectFlight("");
        }
    }
    for (auto& [number, cards] : listed) {
        // The lookup relies on OUT_OF_RANGE having been skipped above; at() throws for a number
        // without a group.
        FlightGroup& group = *mGroups.at(number);
        sortCards(cards, group.getOrdersByDeparture() != 0);
        for (FlightListEntry* entry : cards) {
            group.addItem(entry->card.get());
        }
    }
}

// Sorts the pointers in place by the chosen order. std::sort is not stable, so cards with equal
// keys may come out in either order. The byDeparture argument matters only for TIME.
void FlightListWindow::sortCards(std::vector<FlightListEntry*>& cards, bool byDeparture) const {
    // The text argument picks the string to compare; the pickers name a reference as return type,
    // so no string is copied per comparison.
    const auto byText = [&cards](auto text) {
        std::sort(cards.begin(), cards.end(), [&text](const FlightListEntry* a, const FlightListEntry* b) {
            return lessIgnoringAsciiCase(text(*a), text(*b));
        });
    };
    switch (getOrderSelector().getOrder()) {
        case OrderSelector::TIME: {
            // Each time is read once, not at every comparison.
            std::vector<std::pair<std::int64_t, FlightListEntry*>> keyed;
            keyed.reserve(cards.size());
            for (FlightListEntry* entry : cards) {
                const TFlightPlanElements& plan = entry->data.flightPlan;
                // Groups ordered by departure use the block-out time, the others the block-in
                // time.
                keyed.emplace_back(byDeparture ? blockOutTime(plan) : blockInTime(plan), entry);
            }
            // Compares only the times: 300, 100, 200 become 100, 200, 300, earliest first, each
            // carrying its entry along.
            std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
            std::transform(keyed.begin(), keyed.end(), cards.begin(), [](const auto& item) { return item.second; });
            break;
        }
        case OrderSelector::ARRIVAL_AIRPORT:
            byText([](const FlightListEntry& e) -> const std::string& { return arrivalCode(e.data.flightPlan); });
            break;
        case OrderSelector::DEPARTURE_AIRPORT:
            byText([](const FlightListEntry& e) -> const std::string& { return departureCode(e.data.flightPlan); });
            break;
        case OrderSelector::STATUS:
            std::sort(cards.begin(), cards.end(), [](const FlightListEntry* a, const FlightListEntry* b) {
                // The greater-than puts the highest status first: 1, 3, 2 become 3, 2, 1.
                return dispatcher::highestProfileStatus(a->data.flight) >
                       dispatcher::highestProfileStatus(b->data.flight);
            });
            break;
        case OrderSelector::FLIGHT_NUMBER:
            byText([](const FlightListEntry& e) -> const std::string& {
                return e.data.flight.flightPlan.uniqueFlight.FlightID;
            });
            break;
        case OrderSelector::PROFILE:
            byText([](const FlightListEntry& e) -> const std::string& { return e.data.profileText; });
            break;
        // An order not handled above leaves the cards in the sequence rebuild() collected them.
        default:
            ZUZ_LOG(zuz::LOG_ERROR, zuz::moduleId("DRAW"), "Wrong enum value used for ordering");
            break;
    }
}

}  // namespace Gui
