/*
 * Builds the weather window's tab bar and decides which of its three pages is visible. The pages
 * are members that live as long as the bar, so switching tabs changes visibility flags and creates
 * nothing.
 */
#include "screens/floating/MetarFloatingWindowImplementation.h"

#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"

namespace Gui {

MetarFloatingWindowImplementation::MetarFloatingWindowImplementation(std::function<void()> onUplink,
                                                                     std::function<void(bool)> onFavourite)
    : uplinkButton("Uplink APT Wx", makeMainButtonStyle(), std::move(onUplink)),
      relatedAirportBox("Related Airport", std::move(onFavourite)),
      titleLabel("") {
    titleLabel.setAlignment(0, 1);
}

MetarBaseSubWindow& MetarFloatingWindowImplementation::pageOf(int tab) {
    // An index of -1 marks a tab that is not in the bar, so pageOf(-1) must fall through to the
    // METAR page instead of matching an absent D-ATIS tab.
    if (tab == datisTab && tab >= 0) {
        return datisPage;
    }
    if (tab == tafTab && tab >= 0) {
        return tafPage;
    }
    return metarPage;
}

void MetarFloatingWindowImplementation::showSelectedPageOnly() {
    MetarBaseSubWindow& shown = pageOf(selectedTab);
    for (MetarBaseSubWindow* page :
         {static_cast<MetarBaseSubWindow*>(&metarPage), static_cast<MetarBaseSubWindow*>(&datisPage),
          static_cast<MetarBaseSubWindow*>(&tafPage)}) {
        page->setVisibleFlag(page == &shown);
    }
}

}  // namespace Gui
