/*
 * Drives the airport weather pop-up: a title, a tab bar with three pages and an optional row with
 * a favourite box and an uplink button. The widgets and the selection live in mImpl, which is also
 * the tab bar added as a child. initialize fills the pages and lays the window out under
 * contentMutex, then shows it; picking a tab marks the layout dirty so that the window is sized
 * for the new page. The airport lists are optional and not owned, and their notifications lead
 * back to fill or refreshFavouriteBox. The METAR page supplies the airport code for these
 * exchanges.
 */
#include "screens/floating/MetarFloatingWindow.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Zava_Main/ApplicationGlobals.h"
#include "Zava/Zava_Main/RelatedAirports.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "screens/floating/MetarFloatingWindowImplementation.h"

#include <algorithm>
#include <array>

namespace Gui {

namespace {

using zuz::modules::DRAW;

const char* const kAirportListFeature = "airport_list.enabled";

}  // namespace

MetarFloatingWindow::MetarFloatingWindow() {
    // The callbacks capture this and look mImpl up when they run, because mImpl is still null
    // while make_shared builds the object. They ask for the airport code at that moment too, so
    // they act on the airport shown then.
    mImpl = std::make_shared<Implementation>(
        [this] {
            if (mImpl->airportLists != nullptr) {
                mImpl->airportLists->requestAirportWeatherUplink(mImpl->metarPage.getAirportCode());
            }
        },
        [this](bool checked) {
            if (mImpl->airportLists == nullptr) {
                return;
            }
            const std::string code = mImpl->metarPage.getAirportCode();
            if (checked) {
                mImpl->airportLists->addFavoriteAirport(code);
            } else {
                mImpl->airportLists->removeFavoriteAirport(code);
            }
        });
    mImpl->setOnSelect([this](int index) { tabPicked(index); });
    buildTabs();
    refreshTabs();
    refreshTabs();
}

MetarFloatingWindow::~MetarFloatingWindow() {
    // The lists may outlive the window and hold it as an observer, so it has to leave before it is
    // destroyed.
    if (mImpl->airportLists != nullptr) {
        mImpl->airportLists->removeObserver(this);
    }
}

std::string MetarFloatingWindow::className() const {
    return "MetarFloatingWindow";
}

// The old page is hidden before selectedTab is overwritten, since that index is the only way to
// find it. relayoutPending is handed to reposition by the next layout, which then clears it.
void MetarFloatingWindow::tabPicked(int index) {
    mImpl->pageOf(mImpl->selectedTab).setVisibleFlag(false);
    mImpl->selectedTab = index;
    mImpl->pageOf(index).setVisibleFlag(true);
    mImpl->relayoutPending = true;
    markLayoutDirty();
}

void MetarFloatingWindow::removeAllChildren() {
    FloatingWindow::removeAllChildren();
    // The tab bar holds children of its own. Clearing them as well lets refresh call buildTabs
    // again without doubling the tabs.
    mImpl->removeAllChildren();
}

// Keeps the index addTab returns for each page; refreshTabs and the tab lookups depend on these,
// so this runs before them. The button row joins only when the customization enables the airport
// lists, and mButtonRow remembers that for computeSize.
void MetarFloatingWindow::buildTabs() {
    Implementation& impl = *mImpl;
    addChild(&impl.titleLabel);
    impl.metarTab = impl.addTab("METAR", &impl.metarPage);
    impl.datisTab = impl.addTab("D-ATIS", &impl.datisPage);
    impl.tafTab = impl.addTab("TAF", &impl.tafPage);
    addChild(&impl.metarPage);
    addChild(&impl.datisPage);
    addChild(&impl.tafPage);
    addChild(&impl);
    mButtonRow = getCustomizationBool(kAirportListFeature);
    if (mButtonRow) {
        addChild(&impl.relatedAirportBox);
        addChild(&impl.uplinkButton);
    }
}

void MetarFloatingWindow::refreshTabs() {
    Implementation& impl = *mImpl;
    impl.setTabEnabled(impl.metarTab, getCustomizationBool("weather.observations.products.metar.enabled"));
    impl.setTabEnabled(impl.datisTab, getCustomizationBool("weather.observations.products.atis.enabled"));
    impl.setTabEnabled(impl.tafTab, getCustomizationBool("weather.observations.products.taf.enabled"));
    impl.uplinkButton.setEnabled(mSignedIn && mSignedIn());
}

// Reads the state for the airport on the METAR page, so that page must be filled first. Without
// lists the box is unchecked.
void MetarFloatingWindow::refreshFavouriteBox() {
    const bool favourite =
        mImpl->airportLists != nullptr && mImpl->airportLists->isFavoriteAirport(mImpl->metarPage.getAirportCode());
    mImpl->relatedAirportBox.setChecked(favourite, false);
}

// Rebuilds the tabs from the current customization and returns to the first one. The old indexes
// are cleared to -1 because buildTabs assigns them anew.
void MetarFloatingWindow::refresh() {
    FloatingWindow::refresh();
    Implementation& impl = *mImpl;
    impl.selectedTab = 0;
    impl.metarTab = -1;
    impl.datisTab = -1;
    impl.tafTab = -1;
    removeAllChildren();
    buildTabs();
    refreshTabs();
    impl.setSelectedTab(0, true);
    markLayoutDirty();
    refreshTabs();
}

void MetarFloatingWindow::rescale() {
    FloatingWindow::rescale();
    setPointerLength(mmToPx(ANCHOR_DISTANCE_MM));
}

// Leaves the old lists before joining the new, so passing the same lists again does not register
// the window twice, and null simply detaches it.
void MetarFloatingWindow::setAirportLists(RelatedAirports* lists) {
    if (mImpl->airportLists != nullptr) {
        mImpl->airportLists->removeObserver(this);
    }
    mImpl->airportLists = lists;
    if (lists != nullptr) {
        lists->addObserver(this);
    }
    refreshFavouriteBox();
}

RelatedAirports* MetarFloatingWindow::getAirportLists() const {
    return mImpl->airportLists;
}

void MetarFloatingWindow::setFocusLostCallback(std::function<void()> callback) {
    // The copy has to come first, because the next line moves the callback away.
    mFocusLost = callback;
    setCloseAction(std::move(callback));
}

void MetarFloatingWindow::fill(const AirportInfo& info) {
    mImpl->titleLabel.setText(info.code + " - " + info.name);
    mImpl->metarPage.setAirportInfo(info);
    mImpl->datisPage.setText(info.datisText);
    mImpl->tafPage.setText(info.tafText);
}

void MetarFloatingWindow::initialize(const LatLon& anchor, const AirportInfo& info) {
    ZUZ_LOG(zuz::LOG_DEBG, DRAW,
            "MetarFloatingWindow::initialize lat: " + std::to_string(anchor.latitude) + ", lon " +
                std::to_string(anchor.longitude) + ",icao: " + info.code + "name: " + info.name);
    {
        // drawSelf takes the same mutex, so it cannot paint a half-filled window. The mutex is not
        // recursive: nothing called in this block may lock it again, and show runs after its
        // release.
        const std::lock_guard<std::mutex> lock(mImpl->contentMutex);
        rescale();
        setAnchor(anchor.latitude, anchor.longitude);
        fill(info);
        mImpl->showSelectedPageOnly();
        refreshFavouriteBox();
        markLayoutDirty();
        layoutIfDirty();
    }
    show();
}

void MetarFloatingWindow::show() {
    FloatingWindow::show();
    if (mImpl->airportLists != nullptr) {
        mImpl->airportLists->addRelatedAirport(mImpl->metarPage.getAirportCode());
    }
    ZUZ_LOG(zuz::LOG_DEBG, DRAW, "MetarFloatingWindow shown.");
    UsageEventTracker::getInstance().trackEvent(UsageEventTracker::AIRPORT_WINDOW);
}

void MetarFloatingWindow::hide() {
    // Not visible first: giving up the focus would otherwise close the window a second time.
    setVisibleFlag(false);
    FloatingWindow::hide();
    if (mImpl->airportLists != nullptr) {
        mImpl->airportLists->addRelatedAirport("");
    }
    ZUZ_LOG(zuz::LOG_DEBG, DRAW, "MetarFloatingWindow hidden.");
}

// Walks up from the focused window through its parents. If this window is among them, the base
// Window handler is called directly, bypassing FloatingWindow's. A null focus skips the loop and
// goes to FloatingWindow.
void MetarFloatingWindow::focusChanged(Window* focused) {
    for (const Window* window = focused; window != nullptr; window = window->getParentWindow()) {
        if (window == this) {
            Window::focusChanged(focused);
            return;
        }
    }
    FloatingWindow::focusChanged(focused);
}

// The code is ignored because the box is read afresh for the airport shown; a change to another
// airport leaves it as it was.
void MetarFloatingWindow::favoriteAirportAdded(const std::string&) {
    refreshFavouriteBox();
}

void MetarFloatingWindow::favoriteAirportRemoved(const std::string&) {
    refreshFavouriteBox();
}

void MetarFloatingWindow::favoriteAirportRefreshed(const std::string& code) {
    // News about an airport other than the one on display must not overwrite the pages.
    if (!isVisible() || mImpl->airportLists == nullptr || code != mImpl->metarPage.getAirportCode()) {
        return;
    }
    fill(mImpl->airportLists->getAirportInfo(code));
}

// The names here differ from the labels: the tab labelled D-ATIS is found as DATIS. A disabled tab
// counts as unknown, which logs an error and keeps the current selection.
void MetarFloatingWindow::selectTabByName(const std::string& name) {
    Implementation& impl = *mImpl;
    const std::array<std::pair<const char*, int>, 3> tabs{
        {{"METAR", impl.metarTab}, {"TAF", impl.tafTab}, {"DATIS", impl.datisTab}}};
    for (const auto& [tabName, index] : tabs) {
        if (name == tabName && impl.isTabEnabled(index)) {
            impl.setSelectedTab(index, true);
            impl.selectedTab = index;
            impl.showSelectedPageOnly();
            return;
        }
    }
    ZUZ_LOG(zuz::LOG_ERROR, DRAW, "Unknown type of type tab.");
    impl.showSelectedPageOnly();
}

int MetarFloatingWindow::getSelectedTab() const {
    return mImpl->selectedTab;
}

std::string MetarFloatingWindow::getSelectedTabName() const {
    if (mImpl->selectedTab == mImpl->datisTab) {
        return "DATIS";
    }
    if (mImpl->selectedTab == mImpl->tafTab) {
        return "TAF";
    }
    // METAR is also the answer when the selection matches none of the known indexes.
    return "METAR";
}

int MetarFloatingWindow::getOverflow() const {
    return mImpl->overflow;
}

bool MetarFloatingWindow::buttonRowShown() const {
    return mButtonRow;
}

// The METAR page's height is the minimum for the other tabs, so switching to a shorter page does
// not shrink the window. With METAR at 300, a TAF of 200 still gets 300 and one of 500 gets 500.
int MetarFloatingWindow::pageHeightFor(int width) {
    Implementation& impl = *mImpl;
    const int metarHeight = impl.metarPage.heightForWidth(width);
    MetarBaseSubWindow& page = impl.pageOf(impl.selectedTab);
    if (&page == &impl.metarPage) {
        return metarHeight;
    }
    return std::max(metarHeight, page.heightForWidth(width));
}

// Adds up the height and caps it for tabs other than METAR. In pixels, a margin of 10, title line
// of 20, tab bar of 40 and page of 500 make 590; a button row of 30 adds 80 for 670. With a limit
// of 400 the overflow is 270 and the window is 400 high. The METAR tab has no cap and overflow 0.
void MetarFloatingWindow::computeSize() {
    Implementation& impl = *mImpl;
    const int m = getMargin();
    const int width = std::max(mmToPx(MIN_WIDTH_MM), impl.titleLabel.getTextWidth() + 2 * m);
    mPageHeight = pageHeightFor(width);
    int content = impl.titleLabel.getLineHeight() + 2 * m + mmToPx(TAB_BAR_MM) + mPageHeight + m;
    if (buttonRowShown()) {
        content += mmToPx(BUTTON_ROW_MM) + 5 * m;
    }
    impl.overflow = 0;
    const int limit = mmToPx(MAX_HEIGHT_MM);
    if (impl.selectedTab != impl.metarTab && content > limit) {
        impl.overflow = content - limit;
    }
    setSize(width, content - impl.overflow);
}

int MetarFloatingWindow::layout() {
    FloatingWindow::layout();
    Implementation& impl = *mImpl;
    // The size comes first, because the positioning, the pointer and the children below all build
    // on it.
    computeSize();
    reposition(impl.relayoutPending);
    impl.relayoutPending = false;
    buildPointer();

    const int m = getMargin();
    const int w = width();
    const int h = height();
    impl.titleLabel.setSize(w - 2 * m, 2 * m + impl.titleLabel.getLineHeight());
    impl.titleLabel.setPosition(m, 0);
    impl.setSize(w - 2, mmToPx(TAB_BAR_MM));
    impl.setPosition(1, -impl.titleLabel.height());
    MetarBaseSubWindow& page = impl.pageOf(impl.selectedTab);
    // The page alone absorbs the overflow: in pixels, a page of 500 with an overflow of 270 is
    // given 230, so the title, tabs and buttons keep their full height.
    page.setSize(w, mPageHeight - impl.overflow);
    page.setPosition(0, -impl.titleLabel.height() - impl.height() - m);
    const int rowHeight = mmToPx(BUTTON_ROW_MM);
    const int uplinkWidth = mmToPx(UPLINK_WIDTH_MM);
    // Three margins frame the two widgets: at width 300, margin 10 and uplink width 100, the box
    // is 170 wide from 10 and the button starts at 190.
    impl.relatedAirportBox.setSize(w - 3 * m - uplinkWidth, rowHeight);
    // y is negative downwards, so the row is placed from the bottom: height 400, margin 10 and row
    // 30 give -360, ending a margin above the lower edge.
    impl.relatedAirportBox.setPosition(m, rowHeight + m - h);
    impl.uplinkButton.setSize(uplinkWidth, rowHeight);
    impl.uplinkButton.setPosition(w - m - uplinkWidth, rowHeight + m - h);
    // Only the selected page is laid out here; another page gets its turn in the layout that
    // follows picking it.
    for (Window* child :
         {static_cast<Window*>(&impl.titleLabel), static_cast<Window*>(&impl), static_cast<Window*>(&page),
          static_cast<Window*>(&impl.relatedAirportBox), static_cast<Window*>(&impl.uplinkButton)}) {
        child->markLayoutDirty();
        child->layoutIfDirty();
    }
    mPreferredHeight = h;
    return h;
}

void MetarFloatingWindow::drawSelf() {
    // Waits for an initialize in progress, so the frame and pointer are drawn from a finished
    // layout.
    const std::lock_guard<std::mutex> lock(mImpl->contentMutex);
    mFrame.draw();
    drawPointer();
}

}  // namespace Gui
