#pragma once

#include "screens/standins/StandInPanel.h"

#include <array>
#include <functional>
#include <string>

namespace Gui {

/// Stand-in. The strip of weather product toggles above the vertical profile. A labelled panel until the real window is
/// built.
class ProductMenu : public StandInPanel {
public:
    ProductMenu();

    std::string className() const override;

    int getMenuHeight() const;
    int getGroupWidth() const;
    void setMargins(int left, int right);
    int getLeftMargin() const { return mLeft; }
    int getRightMargin() const { return mRight; }
    void rebuildMenu() { ++mRebuilds; }
    int getRebuildCount() const { return mRebuilds; }
    void setItemChecked(int item, bool checked);
    bool isItemChecked(int item) const;
    /// As a click: the item's action is told.
    void setProductChecked(int product, bool checked);
    /// Mirrors a state already applied; nobody is told.
    void setProductCheckedSilently(int product, bool checked) { setItemChecked(product, checked); }
    void setProductAction(std::function<void(int product, bool checked)> action) { mAction = std::move(action); }

private:
    int mLeft = 0;
    int mRight = 0;
    int mRebuilds = 0;
    std::array<bool, 12> mChecked{};
    std::function<void(int, bool)> mAction;
};

}  // namespace Gui
