#pragma once

#include "screens/uplink/ProductsGroup.h"

namespace Gui {

/// "Forecasts": CB tops, winds, turbulence and icing with their forecast time, and SIGMETs.
class ForecastsProductsGroup : public ProductsGroup {
public:
    static constexpr std::int32_t SIGMET = 4;
    static constexpr std::int32_t WINDS = 6;
    static constexpr std::int32_t CB_TOPS = 7;
    static constexpr std::int32_t TURBULENCE = 8;
    static constexpr std::int32_t ICING = 9;

    ForecastsProductsGroup(const std::string& title, std::vector<ProductEntry>& table, std::function<void()> onChange);

    std::string className() const override;

    /// For the winds, the one switch-controlled forecast; false and nothing done for the others.
    bool updateAvailability(const WxProductChoice& product, Availability& last);

    LabeledCheckBox& getWinds() { return mWinds; }

protected:
    std::vector<LabeledCheckBox*> checkBoxes() override;
    std::vector<std::pair<int, int>> checkBoxPlaces() const override;

private:
    LabeledCheckBox mCbTops;
    LabeledCheckBox mWinds;
    LabeledCheckBox mTurbulence;
    LabeledCheckBox mIcing;
    LabeledCheckBox mSigmet;
};

}  // namespace Gui
