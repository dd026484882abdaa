#pragma once

#include "screens/standins/StandInPanel.h"

#include <array>
#include <functional>
#include <string>

namespace zuz {
class IConfigManager;
}

namespace Gui {

/// Stand-in. The strip of weather product toggles above the vertical profile. A labelled panel until the real window is
/// built.
class ProductMenu : public StandInPanel {
public:
    ProductMenu();

    std::string className() const override;

    static constexpr int RADAR = 0;
    static constexpr int CB_HAZARDS = 3;

    int getMenuHeight() const;
    int getGroupWidth() const;
    void setMargins(int left, int right);
    int getLeftMargin() const { return mLeft; }
    int getRightMargin() const { return mRight; }
    /// Counts the rebuild and takes the check marks back from the application state, telling
    /// each item's action, so that the map shows the products the crew left on.
    void rebuildMenu();
    int getRebuildCount() const { return mRebuilds; }
    void setItemChecked(int item, bool checked);
    bool isItemChecked(int item) const;
    /// As a click: the item's action is told.
    void setProductChecked(int product, bool checked);
    /// Mirrors a state already applied; nobody is told.
    void setProductCheckedSilently(int product, bool checked) { setItemChecked(product, checked); }
    /// Where the check marks are read from; the application state when never set.
    void setSettings(const zuz::IConfigManager* settings) { mSettings = settings; }
    /// Replaces the items' action; without one an item tells the application delegate.
    void setProductAction(std::function<void(int product, bool checked)> action) { mAction = std::move(action); }

private:
    void refreshCheckMarks();
    void notify(int product, bool checked);

    int mLeft = 0;
    int mRight = 0;
    int mRebuilds = 0;
    std::array<bool, 12> mChecked{};
    std::function<void(int, bool)> mAction;
    const zuz::IConfigManager* mSettings = nullptr;
};

}  // namespace Gui
