#pragma once

#include "Zava/Graphics/GUI/Components/Group.h"
#include "screens/uplink/DispatcherProductLine.h"

#include <memory>
#include <string>
#include <vector>

class DispatcherController;
class WxProductTimeHelper;

namespace Gui {

/// A titled group of product lines in the dispatcher's weather panel; the
/// radar (product 0) stands as its own line followed by one line per region.
class DispatcherProductGroup : public Group {
public:
    DispatcherProductGroup(const std::string& title, DispatcherController* controller);
    ~DispatcherProductGroup() override;

    std::string className() const override;
    int layout() override;

    /// Replaces the lines; each switch tells onSwitched.
    void setProducts(const std::vector<int>& productIds, const WxProductTimeHelper* timeLookup,
                     const DispatcherProductLine::SwitchHandler& onSwitched);
    /// The product id of every line, in order.
    std::vector<int> getProductIds() const;
    const std::vector<std::unique_ptr<DispatcherProductLine>>& getLines() const { return mLines; }
    /// As high as its lines need.
    int getPreferredHeight() const;

private:
    std::vector<std::unique_ptr<DispatcherProductLine>> mLines;
    DispatcherController* mController;
};

}  // namespace Gui
