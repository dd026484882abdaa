/*
 * Lays out a time offset combo over a grid of check boxes and reports changes through one
 * callable. A subclass supplies the boxes and their places as two lists matched by index. Those
 * lists come from pure virtual methods, so addChildren and layout may run no earlier than the
 * subclass's constructor. width and layout take the column positions from the same helpers, so the
 * measured size and the placed controls agree.
 */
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

// The columns keep their places unless a text needs more room: then the combo
// and the second column move right, and the group grows, by what the texts measure.
int ProductsGroup::width() const {
    int needed = comboX() + mmToPx(CONTROL_WIDTH_MM) + mMargin;
    const std::vector<LabeledCheckBox*> boxes = const_cast<ProductsGroup*>(this)->checkBoxes();
    const std::vector<std::pair<int, int>> places = checkBoxPlaces();
    const int second = secondColumnX();
    for (std::size_t k = 0; k < boxes.size() && k < places.size(); ++k) {
        needed = std::max(needed, (places[k].first == 0 ? mMargin : second) + boxes[k]->width() + mMargin);
    }
    return std::max(mmToPx(WIDTH_MM), needed);
}

int ProductsGroup::comboX() const {
    // One margin goes before the label and one after it: with a margin of 5 and a text of 70 the
    // combo starts at 80, or at its usual place if that is further right.
    return std::max(mmToPx(COMBO_X_MM), 2 * mMargin + mOffsetLabel.getTextWidth());
}

int ProductsGroup::secondColumnX() const {
    int x = mmToPx(COLUMN_2_MM);
    const std::vector<LabeledCheckBox*> boxes = const_cast<ProductsGroup*>(this)->checkBoxes();
    const std::vector<std::pair<int, int>> places = checkBoxPlaces();
    for (std::size_t k = 0; k < boxes.size() && k < places.size(); ++k) {
        if (places[k].first == 0) {
            x = std::max(x, 2 * mMargin + boxes[k]->width());
        }
    }
    return x;
}

int ProductsGroup::height() const {
    // One offset row and three box rows. y falls going down, so with rows of 30, a margin of 5 and
    // a content top of -20 the height is 10 + 120 + 20 = 150, and the slot of row 3 ends at -145,
    // one margin above the edge.
    return 2 * mMargin + 4 * mmToPx(ROW_HEIGHT_MM) - getContentTop();
}

int ProductsGroup::layout() {
    Window::setSize(width(), height());
    const int preferred = Group::layout();
    const int top = getContentTop();
    const int rowHeight = mmToPx(ROW_HEIGHT_MM);
    const int controlWidth = mmToPx(CONTROL_WIDTH_MM);
    const int combo = comboX();
    mOffsetLabel.setPosition(mMargin, top);
    mOffsetLabel.setSize(combo - 2 * mMargin, rowHeight);
    mOffsetCombo.setPosition(combo, top);
    mOffsetCombo.setSize(controlWidth, rowHeight);
    const std::vector<LabeledCheckBox*> boxes = checkBoxes();
    const std::vector<std::pair<int, int>> places = checkBoxPlaces();
    const int columns[2] = {mMargin, secondColumnX()};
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
    // First look at this product: an available one keeps its check mark, an unavailable one loses
    // it, and the result stays false as there is nothing to compare with.
    if (known == last.end()) {
        if (!available) {
            box.setChecked(false, true);
        }
    } else if (known->second != available) {
        // Runs only on a flip, so a box the user unchecked stays so while its product remains
        // available.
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
    // The entry points into this group, so it must not be used once the group is gone.
    mTable.push_back({ProductGroupId(productId), &box, withOffset ? &mOffsetCombo : nullptr});
}

bool ProductsGroup::isFeatureOn(const std::string& key) const {
    return mFeatureSwitch && mFeatureSwitch(key);
}

}  // namespace Gui
