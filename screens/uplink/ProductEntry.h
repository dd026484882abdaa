#pragma once

#include "weather/records/ProductGroupId.h"

namespace Gui {

class ComboBoxMinutes;
class LabeledCheckBox;

/// One product's controls in a weather dialog's product table: the dialog owns
/// the table, the product group that made the entry owns the controls.
struct ProductEntry {
    ProductGroupId productId;
    LabeledCheckBox* checkBox = nullptr;
    /// None for a product without a time offset.
    ComboBoxMinutes* offsetCombo = nullptr;
};

}  // namespace Gui
