#pragma once

#include "Zava/Graphics/GUI/Components/ComboBoxMinutes.h"
#include "Zava/Graphics/GUI/Components/Group.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/LabeledCheckBox.h"
#include "screens/uplink/ProductEntry.h"
#include "screens/uplink/TimeOptions.h"
#include "weather/records/ProductGroupId.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

struct WxProductChoice;

namespace Gui {

/// The common part of the observation and forecast product groups: the "Data
/// for" time offset of the group's products above a grid of product check
/// boxes in two columns of three rows, each box registered in the dialog's
/// product table.
class ProductsGroup : public Group {
public:
    /// Whether each product was available when last looked at, kept by the dialog for its whole life.
    using Availability = std::map<ProductGroupId, bool>;
    /// Whether a customization feature is on.
    using FeatureSwitch = std::function<bool(const std::string&)>;

    static constexpr double ROW_HEIGHT_MM = 8.18;
    static constexpr double COLUMN_2_MM = 44.0;
    static constexpr double COMBO_X_MM = 16.0;
    static constexpr double CONTROL_WIDTH_MM = 25.0;
    static constexpr double WIDTH_MM = 44.0 + 34.0;

    ProductsGroup(const std::string& title, std::vector<ProductEntry>& table, std::function<void()> onChange);

    std::string className() const override;
    int width() const override;
    int height() const override;
    int layout() override;

    /// 1 when no offset is selected.
    int getSelectedMinutes() const { return mOffsetCombo.getSelectedMinutes(); }
    /// Without calling onChange.
    void selectNearestOffset(int minutes) { mOffsetCombo.nearestIndex(minutes); }
    void setMaxVisibleRows(int rows) { mOffsetCombo.setMaxVisibleRows(rows); }
    void attachPopup(Window* host);
    void addChildren();
    /// Enables the box while one of the keys is on; a product that becomes
    /// unavailable is unchecked, one that becomes available again is checked,
    /// both with notification. True when its availability changed since last time.
    bool applyFeatureAvailability(const std::vector<std::string>& keys, LabeledCheckBox& box, Availability& last,
                                  ProductGroupId productId);
    /// The customization's features by default.
    void setFeatureSwitch(FeatureSwitch featureSwitch) { mFeatureSwitch = std::move(featureSwitch); }

    ComboBoxMinutes& getOffsetCombo() { return mOffsetCombo; }
    const LabelText& getOffsetLabel() const { return mOffsetLabel; }

protected:
    /// The subclass's check boxes in member order.
    virtual std::vector<LabeledCheckBox*> checkBoxes() = 0;
    /// Where each check box goes: column 0 or 1, row 1 to 3.
    virtual std::vector<std::pair<int, int>> checkBoxPlaces() const = 0;

    /// A product check box that tells onChange.
    std::function<void(bool)> productCallback();
    void fillOffsets(const TimeOptions& options);
    void registerProduct(std::int32_t productId, LabeledCheckBox& box, bool withOffset);
    bool isFeatureOn(const std::string& key) const;

    std::function<void()> mOnChange;

private:
    /// Where the offset combo and the second column of boxes start: their usual
    /// places, or further right when the texts before them need more room.
    int comboX() const;
    int secondColumnX() const;

    std::vector<ProductEntry>& mTable;
    LabelText mOffsetLabel;
    ComboBoxMinutes mOffsetCombo;
    FeatureSwitch mFeatureSwitch;
};

}  // namespace Gui
