#pragma once

#include "Zava/Graphics/GUI/Components/CrossBoxList.h"
#include "Zava/Graphics/GUI/Components/Group.h"

#include <functional>
#include <string>
#include <vector>

namespace Gui {

/// The flight numbers a weather profile is sent to, in columns, sorted; the
/// cross of an item removes it.
class FlightNumbersGroup : public Group {
public:
    static constexpr double COLUMN_WIDTH_MM = 28.86;

    explicit FlightNumbersGroup(const std::string& title);

    std::string className() const override;
    int layout() override;

    void addChildren();
    /// Sorted by their bytes; the scroll position is kept.
    void setFlightNumbers(std::vector<std::string> numbers);
    /// Split at every blank: two blanks in a row give an empty number.
    void setFlightNumbersText(const std::string& text);
    std::vector<std::string> getFlightNumbers() const { return mList.getItems(); }
    /// Joined by one blank each.
    std::string getFlightNumbersText() const;
    bool isEmpty() const { return mList.isEmpty(); }
    void scrollToTop() { mList.setScrollPosition(0.0); }
    void setOnChange(std::function<void()> onChange) { mOnChange = std::move(onChange); }
    /// Told the removed number, before the change callback.
    void setOnRemove(std::function<void(const std::string&)> onRemove) { mOnRemove = std::move(onRemove); }

    CrossBoxList& getList() { return mList; }

private:
    void notifyChange() const;

    CrossBoxList mList;
    std::function<void()> mOnChange;
    std::function<void(const std::string&)> mOnRemove;
};

}  // namespace Gui
