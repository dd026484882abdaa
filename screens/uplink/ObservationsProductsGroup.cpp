/*
 * Puts the observation products into the products group, each as a check box tied to its product
 * id, and adds a box for related airports that is not registered as one. Radar, satellite,
 * lightning and PIREPs depend on feature switches: updateAvailability() picks the box,
 * featureKeys() supplies the keys, and applyFeatureAvailability() gets both. The related airports
 * box follows a feature of its own through a separate method.
 */
#include "screens/uplink/ObservationsProductsGroup.h"

#include "weather/download/WxDownloadSettings.h"
#include "weather/records/WxProductCatalogue.h"

namespace Gui {

namespace {

// The lists are static, built on the first call and kept, so the returned reference stays valid.
// Radar has four keys, the other three products one each; an id without keys gets the empty list.
const std::vector<std::string>& featureKeys(std::int32_t productId) {
    static const std::vector<std::string> radar = {
        "weather.observations.products.nex_rad.enabled", "weather.observations.products.europe.enabled",
        "weather.observations.products.australia.enabled", "weather.observations.products.japan.enabled"};
    static const std::vector<std::string> satellite = {"weather.observations.products.sat.enabled"};
    static const std::vector<std::string> lightning = {"weather.observations.products.lightning.enabled"};
    static const std::vector<std::string> pirep = {"weather.observations.products.pireps.enabled"};
    static const std::vector<std::string> none;
    switch (productId) {
        case ObservationsProductsGroup::RADAR: return radar;
        case ObservationsProductsGroup::SATELLITE: return satellite;
        case ObservationsProductsGroup::LIGHTNING: return lightning;
        case ObservationsProductsGroup::PIREP: return pirep;
        default: return none;
    }
}

}  // namespace

ObservationsProductsGroup::ObservationsProductsGroup(const std::string& title, std::vector<ProductEntry>& table,
                                                     std::function<void()> onChange)
    : ProductsGroup(title, table, std::move(onChange)),
      mRadar(WxProductCatalogue::getGroupDisplayName(RADAR), productCallback()),
      mSatellite(WxProductCatalogue::getGroupDisplayName(SATELLITE), productCallback()),
      mLightning(WxProductCatalogue::getGroupDisplayName(LIGHTNING), productCallback()),
      mAirportWx(WxProductCatalogue::getGroupDisplayName(AIRPORT_WX), productCallback()),
      mPirep(WxProductCatalogue::getGroupDisplayName(PIREP), productCallback()),
      // Not a product: its state is read when a dialog is confirmed.
      mRelatedAirports("Related APT Wx", nullptr) {
    // The last argument is true for the products with an age to choose and false for the other
    // two.
    registerProduct(RADAR, mRadar, true);
    registerProduct(SATELLITE, mSatellite, true);
    registerProduct(LIGHTNING, mLightning, true);
    registerProduct(AIRPORT_WX, mAirportWx, false);
    registerProduct(PIREP, mPirep, false);
    fillOffsets(makeObservationTimeOptions());
    // From this constructor a virtual call reaches this class's checkBoxes(); from the base's
    // constructor it would not.
    addChildren();
}

std::string ObservationsProductsGroup::className() const {
    return "ObservationsProductsGroup";
}

bool ObservationsProductsGroup::updateAvailability(const WxProductChoice& product, Availability& last) {
    LabeledCheckBox* box = nullptr;
    // The cases must match those in featureKeys(): a product added only here would be applied with
    // an empty key list.
    switch (product.productId) {
        case RADAR: box = &mRadar; break;
        case SATELLITE: box = &mSatellite; break;
        case LIGHTNING: box = &mLightning; break;
        case PIREP: box = &mPirep; break;
        default: return false;
    }
    return applyFeatureAvailability(featureKeys(product.productId), *box, last, ProductGroupId(product.productId));
}

void ObservationsProductsGroup::updateRelatedAirportsAvailability() {
    // No last state is kept as for the products, so the feature is asked for on each call.
    mRelatedAirports.setEnabled(isFeatureOn(RELATED_AIRPORTS_FEATURE));
}

// Includes the related airports box although it was not registered. The order pairs with
// checkBoxPlaces(): the sixth place {1, 3} belongs to that box.
std::vector<LabeledCheckBox*> ObservationsProductsGroup::checkBoxes() {
    return {&mRadar, &mSatellite, &mLightning, &mAirportWx, &mPirep, &mRelatedAirports};
}

std::vector<std::pair<int, int>> ObservationsProductsGroup::checkBoxPlaces() const {
    return {{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2}, {1, 3}};
}

}  // namespace Gui
