/*
 * Puts five forecast products into the products group, each as a check box tied to its product id.
 * The constructor registers the boxes, fills in the forecast times and then adds the children. Of
 * these products only the winds have their availability set by a feature switch.
 */
#include "screens/uplink/ForecastsProductsGroup.h"

#include "weather/download/WxDownloadSettings.h"
#include "weather/records/WxProductCatalogue.h"

namespace Gui {

ForecastsProductsGroup::ForecastsProductsGroup(const std::string& title, std::vector<ProductEntry>& table,
                                               std::function<void()> onChange)
    : ProductsGroup(title, table, std::move(onChange)),
      mCbTops(WxProductCatalogue::getGroupDisplayName(CB_TOPS), productCallback()),
      mWinds(WxProductCatalogue::getGroupDisplayName(WINDS), productCallback()),
      mTurbulence(WxProductCatalogue::getGroupDisplayName(TURBULENCE), productCallback()),
      mIcing(WxProductCatalogue::getGroupDisplayName(ICING), productCallback()),
      mSigmet(WxProductCatalogue::getGroupDisplayName(SIGMET), productCallback()) {
    // The last argument is true for the four products with a forecast time and false for SIGMET.
    registerProduct(CB_TOPS, mCbTops, true);
    registerProduct(WINDS, mWinds, true);
    registerProduct(TURBULENCE, mTurbulence, true);
    registerProduct(ICING, mIcing, true);
    registerProduct(SIGMET, mSigmet, false);
    fillOffsets(makeForecastTimeOptions());
    addChildren();
}

std::string ForecastsProductsGroup::className() const {
    return "ForecastsProductsGroup";
}

bool ForecastsProductsGroup::updateAvailability(const WxProductChoice& product, Availability& last) {
    // For another product last is left untouched.
    if (product.productId != WINDS) {
        return false;
    }
    static const std::vector<std::string> keys = {"weather.forecasts.products.winds.enabled"};
    return applyFeatureAvailability(keys, mWinds, last, ProductGroupId(WINDS));
}

// The order matters: checkBoxPlaces() pairs with it by position, so the fourth place {1, 1} is the
// icing box's. A new box needs an entry in both.
std::vector<LabeledCheckBox*> ForecastsProductsGroup::checkBoxes() {
    return {&mCbTops, &mWinds, &mTurbulence, &mIcing, &mSigmet};
}

std::vector<std::pair<int, int>> ForecastsProductsGroup::checkBoxPlaces() const {
    return {{0, 1}, {0, 2}, {0, 3}, {1, 1}, {1, 2}};
}

}  // namespace Gui
