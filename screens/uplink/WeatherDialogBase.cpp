/*
 * Holds what weather dialogs share: groups for automatic update, area, observations and forecasts,
 * and a label estimating the uplink size. Changes reported by the area and product groups run
 * through onSettingsChanged, which recomputes the estimate from the checked products and selected
 * tiles. The choices travel two ways, collected into or applied from an uplink settings record,
 * while products can also be written to the download settings. Tiles appear as 96 selection bits
 * counted from the northern row or as column and row counted from the south, so the conversions
 * here must stay each other's inverse. Routes of stored flight plans are turned into point lists
 * for the area group.
 */
#include "screens/uplink/WeatherDialogBase.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ComboBoxMinutes.h"
#include "Zava/Graphics/GUI/Components/LabeledCheckBox.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "flightplan/geodesy/LatLon.h"
#include "flightplan/geodesy/TileIds.h"
#include "flightplan/records/TFlightPlanElements.h"
#include "flightplan/storage/IFlightPlanStorage.h"
#include "flightplan/utils/FlightPlanUtils.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "messaging/tiles/UplinkWxSettings.h"
#include "screens/uplink/DownloadSettingsAccess.h"
#include "weather/download/WxDownloadSettings.h"
#include "weather/records/WxProductCatalogue.h"

#include <sstream>

namespace Gui {

namespace {

using zuz::modules::DRAW;
// Stored among the product group keys in the settings, though it belongs to a check box of the
// observations group and not to a product entry.
constexpr const char* RELATED_AIRPORTS = "FAV_AIRPORTS";
constexpr int ROWS = 8;
constexpr int COLUMNS = 12;
constexpr int MEGABYTE = 1048576;
constexpr int KILOBYTE = 1024;

}  // namespace

// Both product groups are given the same mProductEntries, the list the methods below walk to read
// and set the check boxes. The callbacks capture this, so the dialog must not be moved or copied
// to another address while they are in use.
WeatherDialogBase::WeatherDialogBase()
    : ModalWindow(""), mAutoUpdateGroup(nullptr), mAreaGroup([this] { onSettingsChanged(); }),
      mObservationsGroup("Observations", mProductEntries, [this] { onSettingsChanged(); }),
      mForecastsGroup("Forecasts", mProductEntries, [this] { onSettingsChanged(); }),
      mEstimateLabel("Total estimated data to uplink: Unknown") {
    setMargin(mmToPx(MARGIN_MM));
}

std::string WeatherDialogBase::className() const {
    return "WeatherDialogBase";
}

void WeatherDialogBase::rescale() {
    ModalWindow::rescale();
    // The margin is kept in pixels, so it has to be worked out again from millimetres after a
    // change of scale.
    setMargin(mmToPx(MARGIN_MM));
}

// Counterpart of buildChildren: the groups are detached from the dialog first, then each group is
// emptied.
void WeatherDialogBase::removeAllChildren() {
    ModalWindow::removeAllChildren();
    mAutoUpdateGroup.removeAllChildren();
    mAreaGroup.removeAllChildren();
    mObservationsGroup.removeAllChildren();
    mForecastsGroup.removeAllChildren();
}

void WeatherDialogBase::hide() {
    ModalWindow::hide();
    ZUZ_LOG(zuz::LOG_INFO, DRAW, className() << " hidden.");
}

// Without an application delegate the size is taken as -1, which formatUplinkSize shows as "N/A".
void WeatherDialogBase::updateUplinkEstimate() {
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    const int bytes =
        delegate != nullptr ? delegate->EstimateUplinkSize(getCheckedProducts(), mAreaGroup.getSelectedTiles()) : -1;
    std::string text = ESTIMATE_PREFIX;
    text.append(formatUplinkSize(bytes));
    mEstimateLabel.setText(text);
}

void WeatherDialogBase::onSettingsChanged() {
    updateUplinkEstimate();
}

// Whole units are cut, not rounded: 3000000 bytes give "2MB" and 1536 bytes give "1kB". The value
// -1 means unknown, while 0 is a real size and gives "0 B".
std::string WeatherDialogBase::formatUplinkSize(int bytes) {
    if (bytes == -1) {
        return "N/A";
    }
    if (bytes > MEGABYTE) {
        return std::to_string(bytes / MEGABYTE) + "MB";
    }
    if (bytes >= KILOBYTE) {
        return std::to_string(bytes / KILOBYTE) + "kB";
    }
    if (bytes >= 1) {
        return "less than 1 kB";
    }
    return "0 B";
}

// Returns product id and minutes for each checked entry. An entry without a check box is left out;
// one without an offset combo counts as 0 minutes.
std::vector<std::pair<int, int>> WeatherDialogBase::getCheckedProducts() const {
    std::vector<std::pair<int, int>> checked;
    for (const ProductEntry& entry : mProductEntries) {
        if (entry.checkBox != nullptr && entry.checkBox->isChecked()) {
            const int minutes = entry.offsetCombo != nullptr ? entry.offsetCombo->getSelectedMinutes() : 0;
            checked.emplace_back(entry.productId.value, minutes);
        }
    }
    return checked;
}

void WeatherDialogBase::attachGroups() {
    mAutoUpdateGroup.attachPopup(this);
    mObservationsGroup.attachPopup(this);
    mForecastsGroup.attachPopup(this);
}

// Each group fills itself before it joins the dialog. The groups are members passed by address, so
// their lifetime is the dialog's.
void WeatherDialogBase::buildChildren() {
    mAutoUpdateGroup.addChildren();
    mAreaGroup.addChildren();
    mObservationsGroup.addChildren();
    mForecastsGroup.addChildren();
    addChild(&mAutoUpdateGroup);
    addChild(&mAreaGroup);
    addChild(&mObservationsGroup);
    addChild(&mForecastsGroup);
}

// Puts the area on the left and stacks the product groups at the right edge, with y growing
// upwards. The group sizes must be known by now. With width 800, margin 10 and an observations
// group 300 wide and 200 high, x is 490; an observations top of 500 puts the forecasts at 290.
void WeatherDialogBase::layoutGroups(int areaTop, int observationsTop) {
    const int m = mMargin;
    mAreaGroup.setPosition(m, areaTop);
    const int productsX = mWidth - m - mObservationsGroup.width();
    mObservationsGroup.setPosition(productsX, observationsTop);
    mForecastsGroup.setPosition(productsX, observationsTop - mObservationsGroup.height() - m);
    mObservationsGroup.screenResized(mWidth, mHeight);
    mForecastsGroup.screenResized(mWidth, mHeight);
}

int WeatherDialogBase::preferredWidth() const {
    // Three margins: left of the area, between the columns and right of the products.
    return mAreaGroup.width() + mObservationsGroup.width() + 3 * mMargin;
}

// Replaces the stored product list with all entries, unchecked ones included, each carrying its
// checked flag. When no settings are available nothing is written.
void WeatherDialogBase::writeProductsToDownloadSettings() {
    WxDownloadValues* settings = currentDownloadSettings("WeatherDialogBase::writeProductsToDownloadSettings");
    if (settings == nullptr) {
        return;
    }
    settings->products.clear();
    for (const ProductEntry& entry : mProductEntries) {
        const int minutes = entry.offsetCombo != nullptr ? entry.offsetCombo->getSelectedMinutes() : 0;
        const bool checked = entry.checkBox != nullptr && entry.checkBox->isChecked();
        settings->products.push_back({entry.productId.value, minutes, checked});
    }
}

void WeatherDialogBase::collectTiles(zuz::com::UplinkWxSettings& settings) const {
    settings.tiles.clear();
    const std::vector<bool> selection = mAreaGroup.getSelectedTiles();
    for (int bit = 0; bit < static_cast<int>(selection.size()) && bit < ROWS * COLUMNS; ++bit) {
        if (selection[static_cast<std::size_t>(bit)]) {
            // Bit 0 is the north-west tile, column 0, row 7. Bit 14 gives column 2 and row 6,
            // since 14 / 12 is 1 and 7 - 1 is 6.
            settings.tiles.insert(zuz::com::TileIndexes(bit % COLUMNS, ROWS - 1 - bit / COLUMNS));
        }
    }
}

// Stores group keys instead of product ids. applyProducts therefore checks each box whose group
// key is present, even if a different product of that group was checked here.
void WeatherDialogBase::collectProducts(zuz::com::UplinkWxSettings& settings) const {
    settings.products.clear();
    for (const ProductEntry& entry : mProductEntries) {
        if (entry.checkBox != nullptr && entry.checkBox->isChecked()) {
            settings.products.insert(WxProductCatalogue::getGroupKey(entry.productId.value));
        }
    }
    if (mObservationsGroup.isRelatedAirportsChecked()) {
        settings.products.insert(RELATED_AIRPORTS);
    }
}

// Collects the same fields that applySettings puts back, so a field added to one belongs in the
// other too. The automatic update group takes no part in either.
void WeatherDialogBase::collectSettings(zuz::com::UplinkWxSettings& settings) const {
    collectTiles(settings);
    collectProducts(settings);
    settings.observationsMinutes = mObservationsGroup.getSelectedMinutes();
    settings.forecastsMinutes = mForecastsGroup.getSelectedMinutes();
}

void WeatherDialogBase::applyProducts(const zuz::com::UplinkWxSettings& settings) {
    for (const ProductEntry& entry : mProductEntries) {
        if (entry.checkBox != nullptr) {
            entry.checkBox->setChecked(settings.hasProduct(WxProductCatalogue::getGroupKey(entry.productId.value)),
                                       false);
        }
    }
}

void WeatherDialogBase::applySettings(const zuz::com::UplinkWxSettings& settings) {
    mAreaGroup.setSelectedTiles(settings.coverageBits());
    applyProducts(settings);
    mObservationsGroup.setRelatedAirportsChecked(settings.hasProduct(RELATED_AIRPORTS));
    mObservationsGroup.selectNearestOffset(settings.observationsMinutes);
    mForecastsGroup.selectNearestOffset(settings.forecastsMinutes);
}

// Replaces the whole selection, so an empty list clears it. Ids that cannot be read or fall
// outside the grid are skipped; the range test protects the index below. Column 2, row 6 sets bit
// 14, the reverse of collectTiles.
void WeatherDialogBase::selectTilesById(const std::vector<std::string>& ids) {
    std::vector<bool> selection(static_cast<std::size_t>(ROWS * COLUMNS), false);
    for (const std::string& id : ids) {
        int column = 0;
        int row = 0;
        if (!zuz::com::TileIdToTileIndexes(id.c_str(), column, row) || row < 0 || row >= ROWS || column < 0 ||
            column >= COLUMNS) {
            continue;
        }
        selection[static_cast<std::size_t>((ROWS - 1 - row) * COLUMNS + column)] = true;
    }
    mAreaGroup.setSelectedTiles(selection);
}

// Replaces the drawn routes with those of the given flights. Without a storage the routes already
// shown stay; with one, an empty list of flights clears them.
void WeatherDialogBase::showRoutes(const std::vector<std::string>& flightNumbers) {
    if (mFlightPlanStorage == nullptr) {
        return;
    }
    std::vector<Route> routes;
    for (const std::string& number : flightNumbers) {
        const TFlightPlanElements plan = mFlightPlanStorage->getFlightPlan(number);
        const std::vector<LatLon> positions = FlightPlanUtils::knownPositions(plan.waypoints);
        // A line needs two points, so a plan with fewer known positions is left out.
        if (positions.size() < 2) {
            continue;
        }
        Route route;
        route.reserve(positions.size());
        // Taken by value because normalize changes the position and the list is const. Route
        // points hold longitude first, then latitude.
        for (LatLon position : positions) {
            position.normalize();
            route.emplace_back(static_cast<float>(position.longitude), static_cast<float>(position.latitude));
        }
        routes.push_back(std::move(route));
    }
    mAreaGroup.setRoutes(std::move(routes));
}

// Splits at white space, so repeated, leading or trailing blanks produce no empty flight numbers.
void WeatherDialogBase::showRoutesOfFlights(const std::string& flightNumbers) {
    std::istringstream words(flightNumbers);
    std::vector<std::string> numbers;
    for (std::string word; words >> word;) {
        numbers.push_back(word);
    }
    showRoutes(numbers);
}

}  // namespace Gui
