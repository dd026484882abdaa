#pragma once

#include "screens/standins/StandInPanel.h"

#include <array>
#include <cstddef>
#include <string>

class DispatcherController;

class IWxDataManager;

namespace Gui {

/// Stand-in. The dispatcher's weather panel on the right. A labelled panel until the real window is built.
class DispatcherWeatherWindow : public StandInPanel {
public:
    explicit DispatcherWeatherWindow(DispatcherController* controller);

    std::string className() const override;

    /// Where the product issue times come from.
    void setTimeSource(IWxDataManager* source) { mTimeSource = source; }
    IWxDataManager* getTimeSource() const { return mTimeSource; }

    Size getPreferredSize() const;
    DispatcherController* getController() const { return mController; }
    /// A product's line follows the product's switch; ids outside 0 to 11 are ignored.
    void setProductOn(int productId, bool on) {
        if (productId >= 0 && productId < static_cast<int>(mProductsOn.size())) {
            mProductsOn[static_cast<std::size_t>(productId)] = on;
        }
    }
    bool isProductOn(int productId) const {
        return productId >= 0 && productId < static_cast<int>(mProductsOn.size()) &&
               mProductsOn[static_cast<std::size_t>(productId)];
    }
    /// One product's issue time changed.
    void issueTimeChanged(int productId) { mLastIssueTimeChange = productId; }
    int getLastIssueTimeChange() const { return mLastIssueTimeChange; }

private:
    DispatcherController* mController = nullptr;
    IWxDataManager* mTimeSource = nullptr;
    std::array<bool, 12> mProductsOn{};
    int mLastIssueTimeChange = -1;
};

}  // namespace Gui
