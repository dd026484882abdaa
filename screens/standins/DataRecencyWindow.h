#pragma once

#include "screens/standins/StandInPanel.h"

#include <set>
#include <string>

class IWxDataManager;

namespace Gui {

/// Stand-in. The issue times of the shown products. A labelled panel until the real window is built.
class DataRecencyWindow : public StandInPanel {
public:
    DataRecencyWindow();

    std::string className() const override;

    /// Where the product issue times come from.
    void setTimeSource(IWxDataManager* source) { mTimeSource = source; }
    IWxDataManager* getTimeSource() const { return mTimeSource; }
    /// Forgets every product line.
    void removeAllLines() { ++mLineResets; }
    int getLineResetCount() const { return mLineResets; }
    /// Shows or updates the product's issue-time line.
    void refreshProduct(int productId) { mProductLines.insert(productId); }
    void removeProduct(int productId) { mProductLines.erase(productId); }
    bool hasProductLine(int productId) const { return mProductLines.contains(productId); }

    void setBottomRight(int x, int y) { setPosition(x - mWidth, y + mHeight); }

private:
    IWxDataManager* mTimeSource = nullptr;
    int mLineResets = 0;
    std::set<int> mProductLines;
};

}  // namespace Gui
