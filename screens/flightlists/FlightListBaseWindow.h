#pragma once

#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/LayoutStackedRows.h"
#include "Zava/Graphics/GUI/Components/ScrollWindow.h"
#include "Zava/Graphics/GUI/Components/Separator.h"
#include "Zava/Graphics/GUI/Components/TextField.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "screens/flightlists/FramedLabeledCheckbox.h"
#include "screens/flightlists/OrderSelector.h"

#include <memory>
#include <string>

namespace Gui {

/// What both dispatcher lists share: a title, a search field, the "Order by"
/// row, the "Select All A/C" box and the scrolling list. The subclass fills the
/// list on the frame after anything changed (the rebuild flag).
class FlightListBaseWindow : public Window {
public:
    static constexpr double ROW_HEIGHT_MM = 8.18;
    static constexpr double TITLE_TEXT_MM = 4.43;

    FlightListBaseWindow();
    ~FlightListBaseWindow() override;

    std::string className() const override;
    /// The title, search and order rows; the subclass adds its own rows below.
    int layout() override;

    /// Hosts the order drop-down's list in this window; subclasses give the orders first.
    virtual void initOrderSelector();
    virtual void searchTextChanged(const std::string& text) = 0;

    /// The list from top down to the window's bottom, the separator along its top.
    void placeList(int top);
    void requestRebuild();
    bool isRebuildRequested() const { return mRebuild; }

    LabelText& getTitle() { return mTitle; }
    TextField& getSearchField() { return mSearchField; }
    OrderSelector& getOrderSelector() { return mOrderSelector; }
    const OrderSelector& getOrderSelector() const { return mOrderSelector; }
    FramedLabeledCheckbox& getSelectAllBox() { return *mSelectAll; }
    ScrollWindow& getList() { return mList; }

protected:
    /// Clears the rebuild flag and tells whether it was set.
    bool takeRebuildRequest();
    /// The rows laid out so far; valid during layout.
    LayoutStackedRows& rows() { return *mLayout; }

private:
    std::unique_ptr<LayoutStackedRows> mLayout;
    LabelText mTitle{"Flight List Base Window"};
    TextField mSearchField;
    OrderSelector mOrderSelector;
    std::unique_ptr<FramedLabeledCheckbox> mSelectAll;
    ScrollWindow mList;
    Separator mSeparator{false};
    bool mRebuild = true;
};

}  // namespace Gui
