#pragma once

namespace Gui {

class ComboBox;

/// The width at which a combo box of the given height shows its widest item
/// without shortening it.
int comboBoxWidthForItems(const ComboBox& combo, int height);

}  // namespace Gui
