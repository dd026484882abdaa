#pragma once

#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Graphics/GUI/Components/LabeledCheckBox.h"
#include "Zava/Graphics/GUI/Components/TabBar.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "screens/floating/MetarInfoTab.h"
#include "screens/floating/PlainTextTab.h"

#include <mutex>

class RelatedAirports;

namespace Gui {

/// The airport weather window's tab bar and everything it shows; the window arranges them.
class MetarFloatingWindowImplementation : public TabBar {
public:
    MetarFloatingWindowImplementation(std::function<void()> onUplink, std::function<void(bool)> onFavourite);

    MetarInfoTab metarPage;
    PlainTextTab datisPage;
    PlainTextTab tafPage;
    TextButton uplinkButton;
    LabeledCheckBox relatedAirportBox;
    LabelText titleLabel;
    int selectedTab = 0;
    bool relayoutPending = false;
    std::mutex contentMutex;
    RelatedAirports* airportLists = nullptr;
    int overflow = 0;
    int metarTab = -1;
    int datisTab = -1;
    int tafTab = -1;

    /// The page of a tab index; the METAR page for any other.
    MetarBaseSubWindow& pageOf(int tab);
    /// Shows the page of selectedTab and hides the other two.
    void showSelectedPageOnly();
};

}  // namespace Gui
