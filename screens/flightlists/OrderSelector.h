#pragma once

#include "Zava/Graphics/GUI/Components/ComboBox.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <functional>
#include <string>
#include <vector>

namespace Gui {

/// The "Order by" row of the flight lists: a label and a drop-down of the sort
/// orders the list offers. The list reads the chosen order when it rebuilds.
class OrderSelector : public Window {
public:
    static constexpr int TIME = 0;
    static constexpr int ARRIVAL_AIRPORT = 1;
    static constexpr int DEPARTURE_AIRPORT = 2;
    static constexpr int STATUS = 3;
    static constexpr int FLIGHT_NUMBER = 4;
    static constexpr int PROFILE = 5;
    /// Read back for a text that names no order.
    static constexpr int NO_ORDER = 6;
    static constexpr double COMBO_HEIGHT_MM = 8.18;

    /// onChange (may be empty) runs whenever the order is set.
    explicit OrderSelector(std::function<void()> onChange);
    ~OrderSelector() override;

    std::string className() const override;
    int layout() override;

    /// The orders' texts become the drop-down's items; the selected one becomes the order.
    void setOrders(const std::vector<int>& orders);
    int getOrder() const { return mOrder; }
    /// The opened list is drawn in the host, over its other children. Until then it does not open.
    void attachPopup(Window* host);
    ComboBox& getComboBox() { return mCombo; }

    /// Empty, with a log line, for a value that is no order.
    static std::string orderText(int order);
    static int orderFromText(const std::string& text);

private:
    void takeSelection();

    ComboBox mCombo{true};
    LabelText mLabel{"Order by"};
    int mOrder = NO_ORDER;
    std::function<void()> mOnChange;
};

}  // namespace Gui
