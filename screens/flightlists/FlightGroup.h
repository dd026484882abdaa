#pragma once

#include "Zava/Graphics/GUI/Components/ScrollWindow.h"
#include "screens/flightlists/GroupHeader.h"

#include <string>

namespace Gui {

/// One group of flight cards in the flight list: an item of the list's scroll
/// window whose cards are stacked under a header. While the group is scrolled
/// partly out of the list, the header stays at the list's top until the
/// group's end reaches it. The group never scrolls or clips by itself.
class FlightGroup : public ScrollWindow {
public:
    /// ordersByDeparture: 1 for the group ordered by departure time when the list orders by time.
    FlightGroup(const std::string& title, int ordersByDeparture);
    ~FlightGroup() override;

    std::string className() const override;
    void rescale() override;
    int layout() override;
    /// The header stays the last child, drawn over the cards and pressed first.
    void addItem(ScrollWindow* item) override;
    void clearItems() override;
    /// The cards and the header.
    int getPreferredHeight() const override;
    /// Below the header.
    void placeItems() override;
    /// Keeps the header within the list's visible part, as far as the group reaches.
    virtual void pinHeader();

    int getOrdersByDeparture() const { return mOrdersByDeparture; }
    int getHeaderHeight() const { return mHeaderHeight; }
    GroupHeader& getHeader() { return mHeader; }
    const GroupHeader& getHeader() const { return mHeader; }

private:
    int computeHeaderHeight() const;

    GroupHeader mHeader;
    int mHeaderHeight = 0;
    const int mOrdersByDeparture;
};

}  // namespace Gui
