#pragma once

#include "screens/uplink/ProductsGroup.h"

namespace Gui {

/// "Observations": radar, satellite and lightning with their age, airport
/// weather, PIREPs, and whether the related airports' weather is wanted.
class ObservationsProductsGroup : public ProductsGroup {
public:
    static constexpr std::int32_t RADAR = 0;
    static constexpr std::int32_t SATELLITE = 1;
    static constexpr std::int32_t LIGHTNING = 2;
    static constexpr std::int32_t AIRPORT_WX = 5;
    static constexpr std::int32_t PIREP = 10;
    static constexpr const char* RELATED_AIRPORTS_FEATURE = "airport_list.enabled";

    ObservationsProductsGroup(const std::string& title, std::vector<ProductEntry>& table, std::function<void()> onChange);

    std::string className() const override;

    /// For the switch-controlled products (radar, satellite, lightning, PIREPs);
    /// false and nothing done for the others.
    bool updateAvailability(const WxProductChoice& product, Availability& last);
    /// The box keeps its state until a dialog's confirm step reads it; nothing is told.
    bool isRelatedAirportsChecked() const { return mRelatedAirports.isChecked(); }
    void setRelatedAirportsChecked(bool checked) { mRelatedAirports.setChecked(checked, false); }
    void updateRelatedAirportsAvailability();

    LabeledCheckBox& getRelatedAirports() { return mRelatedAirports; }
    LabeledCheckBox& getRadar() { return mRadar; }

protected:
    std::vector<LabeledCheckBox*> checkBoxes() override;
    std::vector<std::pair<int, int>> checkBoxPlaces() const override;

private:
    LabeledCheckBox mRadar;
    LabeledCheckBox mSatellite;
    LabeledCheckBox mLightning;
    LabeledCheckBox mAirportWx;
    LabeledCheckBox mPirep;
    LabeledCheckBox mRelatedAirports;
};

}  // namespace Gui
