#pragma once

#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/ModalWindow.h"
#include "screens/uplink/AreaGroup.h"
#include "screens/uplink/AutoUpdateGroup.h"
#include "screens/uplink/ForecastsProductsGroup.h"
#include "screens/uplink/ObservationsProductsGroup.h"
#include "screens/uplink/ProductEntry.h"

#include <string>
#include <utility>
#include <vector>

namespace fpln {
class IFlightPlanStorage;
}
namespace zuz::com {
class UplinkWxSettings;
}

namespace Gui {

/// What every dialog that edits a weather selection shares: the auto-update,
/// area and product groups, the estimated uplink size, the conversion between
/// the groups and a settings record, and the routes of flights drawn over the
/// tiles. The concrete dialogs place the groups with the layout operations.
class WeatherDialogBase : public ModalWindow {
public:
    static constexpr double MARGIN_MM = 1.54;
    static constexpr const char* ESTIMATE_PREFIX = "Total estimated data to uplink: ";

    WeatherDialogBase();

    std::string className() const override;
    void rescale() override;
    void removeAllChildren() override;
    void hide() override;

    virtual void updateUplinkEstimate();
    virtual void onSettingsChanged();

    /// -1 is "N/A"; other values below 1 are "0 B".
    static std::string formatUplinkSize(int bytes);
    /// (product group, minutes) of the checked products in table order; 0 minutes without an offset.
    std::vector<std::pair<int, int>> getCheckedProducts() const;

    /// Makes the dialog the host of the groups' pop-up lists. After buildChildren
    /// (and again after every rebuild), so that the lists open above the groups.
    void attachGroups();
    /// The groups' children and the groups as the dialog's children.
    void buildChildren();
    void layoutGroups(int top) { layoutGroups(top, top); }
    void layoutGroups(int areaTop, int observationsTop);
    int preferredWidth() const;
    /// The crew's download settings take the product table as it stands.
    void writeProductsToDownloadSettings();

    void setFlightPlanStorage(fpln::IFlightPlanStorage* storage) { mFlightPlanStorage = storage; }
    fpln::IFlightPlanStorage* getFlightPlanStorage() const { return mFlightPlanStorage; }

    void collectTiles(zuz::com::UplinkWxSettings& settings) const;
    void collectProducts(zuz::com::UplinkWxSettings& settings) const;
    void collectSettings(zuz::com::UplinkWxSettings& settings) const;
    void applyProducts(const zuz::com::UplinkWxSettings& settings);
    /// Changes no download settings: they are written only when a dialog is confirmed.
    void applySettings(const zuz::com::UplinkWxSettings& settings);
    /// Exactly the named tiles; ids that do not parse or lie outside the grid are skipped.
    void selectTilesById(const std::vector<std::string>& ids);

    /// The stored plans' routes; numbers without a plan of two waypoints add none.
    void showRoutes(const std::vector<std::string>& flightNumbers);
    /// Flight numbers separated by white space.
    void showRoutesOfFlights(const std::string& flightNumbers);
    void clearRoutes() { showRoutes({}); }

    AutoUpdateGroup& getAutoUpdateGroup() { return mAutoUpdateGroup; }
    AreaGroup& getAreaGroup() { return mAreaGroup; }
    ObservationsProductsGroup& getObservationsGroup() { return mObservationsGroup; }
    ForecastsProductsGroup& getForecastsGroup() { return mForecastsGroup; }
    const LabelText& getEstimateLabel() const { return mEstimateLabel; }
    LabelText& getEstimateLabel() { return mEstimateLabel; }
    const std::vector<ProductEntry>& getProductEntries() const { return mProductEntries; }

protected:
    std::vector<ProductEntry> mProductEntries;
    fpln::IFlightPlanStorage* mFlightPlanStorage = nullptr;
    /// Kept for the crew's settings dialog's availability updates.
    ProductsGroup::Availability lastAvailability;
    AutoUpdateGroup mAutoUpdateGroup;
    AreaGroup mAreaGroup;
    ObservationsProductsGroup mObservationsGroup;
    ForecastsProductsGroup mForecastsGroup;
    LabelText mEstimateLabel;
};

}  // namespace Gui
