#include "screens/uplink/ProductsGroup.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Zava_Main/ApplicationGlobals.h"

#include <algorithm>

namespace Gui {

ProductsGroup::ProductsGroup(const std::string& title, std::vector<ProductEntry>& table, std::function<void()> onChange)
    : Group(title), mOnChange(std::move(onChange)), mTable(table), mOffsetLabel("Data for"), mOffsetCombo(true),
      mFeatureSwitch(&getCustomizationBool) {
    mOffsetCombo.setOnSelectionChanged([this](int) {
        if (mOnChange) {
            mOnChange();
        }
        mOffsetCombo.setFocused(false);
    });
}

std::string ProductsGroup::className() const {
    return "ProductsGroup";
}

int ProductsGroup::width() const {
    return mmToPx(WIDTH_MM);
}

int ProductsGroup::height() const {
    return 2 * mMargin + 4 * mmToPx(ROW_HEIGHT_MM) - getContentTop();
}

int ProductsGroup::layout() {
    Window::setSize(width(), height());
    const int preferred = Group::layout();
    const int top = getContentTop();
    const int rowHeight = mmToPx(ROW_HEIGHT_MM);
    const int controlWidth = mmToPx(CONTROL_WIDTH_MM);
    mOffsetLabel.setPosition(mMargin, top);
    mOffsetLabel.setSize(controlWidth, rowHeight);
    mOffsetCombo.setPosition(mmToPx(COMBO_X_MM), top);
    mOffsetCombo.setSize(controlWidth, rowHeight);
    const std::vector<LabeledCheckBox*> boxes = checkBoxes();
    const std::vector<std::pair<int, int>> places = checkBoxPlaces();
    const int columns[2] = {mMargin, mmToPx(COLUMN_2_MM)};
    for (std::size_t k = 0; k < boxes.size() && k < places.size(); ++k) {
        const auto [column, row] = places[k];
        boxes[k]->setPosition(columns[column], top - row * rowHeight - mMargin);
    }
    return preferred;
}

void ProductsGroup::attachPopup(Window* host) {
    mOffsetCombo.removeAllChildren();
    mOffsetCombo.attachPopup(host);
}

void ProductsGroup::addChildren() {
    removeAllChildren();
    addChild(&mOffsetLabel);
    addChild(&mOffsetCombo);
    for (LabeledCheckBox* box : checkBoxes()) {
        addChild(box);
    }
}

bool ProductsGroup::applyFeatureAvailability(const std::vector<std::string>& keys, LabeledCheckBox& box,
                                             Availability& last, ProductGroupId productId) {
    const bool available = std::any_of(keys.begin(), keys.end(), [this](const std::string& key) { return isFeatureOn(key); });
    bool changed = false;
    const auto known = last.find(productId);
    if (known == last.end()) {
        if (!available) {
            box.setChecked(false, true);
        }
    } else if (known->second != available) {
        box.setChecked(available, true);
        changed = true;
    }
    box.setEnabled(available);
    last.insert_or_assign(productId, available);
    return changed;
}

std::function<void(bool)> ProductsGroup::productCallback() {
    return [this](bool) {
        if (mOnChange) {
            mOnChange();
        }
    };
}

void ProductsGroup::fillOffsets(const TimeOptions& options) {
    mOffsetCombo.setItems(options.labelList(), options.minutesList());
    mOffsetCombo.setMaxVisibleRows(options.count());
}

void ProductsGroup::registerProduct(std::int32_t productId, LabeledCheckBox& box, bool withOffset) {
    mTable.push_back({ProductGroupId(productId), &box, withOffset ? &mOffsetCombo : nullptr});
}

bool ProductsGroup::isFeatureOn(const std::string& key) const {
    return mFeatureSwitch && mFeatureSwitch(key);
}

}  // namespace Gui
