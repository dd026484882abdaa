#pragma once

#include "screens/menus/ZavaMenuBase.h"

#include <array>
#include <functional>
#include <string>

namespace Gui {

/// The weather-product menu along the bottom edge of the map screen: "Observations"
/// on the left, "Forecasts" on the right, one check item per product. The menu keeps
/// only the check marks; every change goes to the application delegate, which switches
/// the product and stores it. Item ids are the map's product ids 0..11; Cb hazards (3)
/// and Cb nowcasting (11) are never shown but keep their marks.
class ProductMenu : public ZavaMenuBase {
public:
    static constexpr int RADAR = 0;
    static constexpr int CB_HAZARDS = 3;
    static constexpr int PRODUCT_COUNT = 12;

    ProductMenu();

    std::string className() const override;
    /// Presses between the two headers reach the map below.
    bool hitTest(int x, int y) const override;
    int layout() override;
    void refreshEnabled() override;
    void buildItems() override;
    /// From the "Display" section, with notification, so the application applies every product again.
    void refreshCheckMarks() override;

    void setMargins(int left, int right);
    int getLeftMargin() const { return mLeftMargin; }
    int getRightMargin() const { return mRightMargin; }
    static int getMenuHeight();
    static int getGroupWidth();

    /// Applies the action to the item of the product. Throws LoggedException for any other id.
    void setItemChecked(int product, const std::function<void(Item&)>& action);
    /// As a click: the item's action hears the state.
    void setProductChecked(int product, bool on);
    /// Mirrors a state already applied; nobody is told.
    void setProductCheckedSilently(int product, bool on);
    bool isItemChecked(int product) const;
    bool isItemEnabled(int product) const;

private:
    Item& item(int product);
    const Item& item(int product) const;
    void buildGroup(Group& group, Group& linked, const std::string& caption);
    void addProduct(Group& group, int product);
    void onRadarChecked(bool on);
    /// Enabled exactly with the feature; a disabled item loses its mark silently.
    void enableWithFeature(int product, bool enabled);

    Group mObservations;
    Item mRadar;
    Item mSatellite;
    Item mLightning;
    Item mCbHazards;
    Item mAirportWx;
    Item mPirep;
    Item mCbNowcast;
    Group mForecasts;
    Item mCbTops;
    Item mWinds;
    Item mTurbulence;
    Item mIcing;
    Item mSigmet;
    int mLeftMargin = 0;
    int mRightMargin = 0;
    /// Indexed by product id.
    std::array<Item*, PRODUCT_COUNT> mItems{};
};

}  // namespace Gui
