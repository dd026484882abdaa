#include "screens/search/AirportSearchWindow.h"

#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/Keyboard.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "framework/logger/Logger.h"
#include "navdata/airac/NavPointInfo.h"
#include "screens/map/ZavaWindowManager.h"
#include "screens/search/NavPointPosition.h"
#include "screens/debug/DebugWindow.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace Gui {

namespace {

using NavPointType = ApplicationDelegate::NavPointType;
constexpr int AIRPORT = static_cast<int>(NavPointType::Airport);
constexpr int NAVAID = static_cast<int>(NavPointType::Navaid);
constexpr int WAYPOINT = static_cast<int>(NavPointType::Waypoint);
constexpr double CHEVRON_HEIGHT_MM = 2.3;
constexpr double PANEL_WIDTH_MM = 42.0;
constexpr int LIST_WIDTH_LINES = 30;

std::vector<SearchResult> toResults(const std::vector<nav::SearchResultEntry>& entries, int type) {
    std::vector<SearchResult> results;
    results.reserve(entries.size());
    for (const nav::SearchResultEntry& entry : entries) {
        results.push_back({entry.title, entry.subtitle, entry.ident, type});
    }
    return results;
}

}  // namespace

AirportSearchWindow::AirportSearchWindow() : AirportSearchWindow(true, false, true) {}

AirportSearchWindow::AirportSearchWindow(bool framed, bool detachedResults, bool withFilter)
    : mFramed(framed),
      mDetachedResults(detachedResults),
      mWithFilter(withFilter),
      mFilter([this] {
          if (mWithFilter) {
              searchFiltered(getText());
          } else {
              searchAirports(getText());
          }
      }) {
    mFrame.setColors(GuiColors::dlsPanelBackground, GuiColors::dlsPanelBorder);
    mFrame.setRoundedCorners(false);
    configureField();
    mResults.setOnSelectionChanged([this](int) { onResultChosen(); });
    mResults.setVisibleFlag(false);
    mFilter.setVisibleFlag(false);
    if (!mDetachedResults) {
        addChild(&mResults);
    }
    if (mWithFilter) {
        addChild(&mFilter);
    }
}

AirportSearchWindow::~AirportSearchWindow() {
    // Let go of the focus while list and panel still exist: the field's own teardown would otherwise move the
    // focus and call back into this half-destroyed box.
    if (WindowManager* manager = getWindowManager(); manager != nullptr && manager->getFocused() == &mField) {
        manager->setFocus(nullptr);
    }
    if (WindowCollection* parent = getParent()) {
        parent->removeChild(this);
    }
    if (mObservedManager != nullptr && WindowManager::isLive(mObservedManager)) {
        mObservedManager->removeAnyClickObserver(this);
    }
}

std::string AirportSearchWindow::className() const {
    return "AirportSearchWindow";
}

void AirportSearchWindow::configureField() {
    mField.setKeyboardPage(2, true, false);
    mField.setSuggestion("Airport Search");
    mField.setOnTextChanged([this](const std::string& text) { handleTextChanged(text); });
    mField.setOnClick([this] { onFieldClicked(); });
    mField.setOnUp([this] { moveSelection(-1); });
    mField.setOnDown([this] { moveSelection(1); });
    mField.setOnEnter([this] { onResultChosen(); });
    addChild(&mField);
}

void AirportSearchWindow::setChoiceCallback(ChoiceCallback callback) {
    if (!callback) {
        mOnItemSelected = nullptr;
        return;
    }
    mOnItemSelected = [choice = std::move(callback)](const std::string& name, ApplicationDelegate::NavPointType type,
                                                     const LatLon* position) {
        choice(name, type, position != nullptr ? *position : LatLon());
    };
}

void AirportSearchWindow::setVisibleRows(int rows) {
    mVisibleRows = rows;
    markLayoutDirty();
}

void AirportSearchWindow::setText(const std::string& text, bool notify) {
    const int caret = mField.getCaretPosition();
    mField.setText(text, notify, false);
    mField.setCaretPosition(caret);
}

SearchResult AirportSearchWindow::getSelectedResult() {
    return mResults.getResult(mResults.getSelectedIndex()).value_or(SearchResult{});
}

void AirportSearchWindow::attachResultsTo(Window* host) {
    if (!mDetachedResults || mResults.getParent() != nullptr) {
        return;
    }
    Window* parent = host != nullptr ? host : this;
    parent->addChild(&mResults);
    if (mWithFilter) {
        parent->addChild(&mFilter);
    }
    markLayoutDirty();
}

void AirportSearchWindow::hideResults() {
    showResults(false);
}

void AirportSearchWindow::showResults(bool shown) {
    if (shown != mResults.isVisible()) {
        markLayoutDirty();
    }
    mResults.setVisibleFlag(shown);
    if (mWithFilter) {
        mFilter.setVisibleFlag(shown);
    }
}

void AirportSearchWindow::open() {
    handleTextChanged(getText());
    stopObservationsAnimation();
    mField.requestFocus();
}

void AirportSearchWindow::handleTextChanged(const std::string& text) {
    if (!openDebugWindow(text)) {
        const bool found = mWithFilter ? searchFiltered(text) : searchAirports(text);
        showResults(found);
        if (!found) {
            mResults.clear();
        }
    }
    if (mOnTextChanged) {
        mOnTextChanged(getText());
    }
}

bool AirportSearchWindow::openDebugWindow(const std::string& text) {
    if (text != CODE_WORD) {
        return false;
    }
    auto* manager = dynamic_cast<ZavaWindowManager*>(getWindowManager());
    if (manager == nullptr || manager->getDebugWindow().isVisible()) {
        return false;
    }
    mField.setText("", false, false);
    manager->getDebugWindow().show();
    return true;
}

bool AirportSearchWindow::searchAirports(const std::string& text) {
    if (!mAirportSearch) {
        return false;
    }
    std::vector<nav::SearchResultEntry> entries;
    mAirportSearch(text, entries);
    mResults.setResults(toResults(entries, AIRPORT));
    return !entries.empty();
}

bool AirportSearchWindow::searchFiltered(const std::string& text) {
    std::vector<SearchResult> results;
    const auto search = [&text, &results](const SearchFunction& function, bool checked, int type) {
        if (!function || !checked) {
            return;
        }
        std::vector<nav::SearchResultEntry> entries;
        function(text, entries);
        std::vector<SearchResult> found = toResults(entries, type);
        results.insert(results.end(), found.begin(), found.end());
    };
    search(mAirportSearch, mFilter.airportsChecked(), AIRPORT);
    search(mNavaidSearch, mFilter.navaidsChecked(), NAVAID);
    search(mWaypointSearch, mFilter.waypointsChecked(), WAYPOINT);
    if (results.empty() && !text.empty()) {
        mResults.showNoResults();
    } else if (results.empty()) {
        mResults.clear();
    } else {
        mResults.setResults(std::move(results));
    }
    // Open also without a match, so that the user can widen the filter.
    return true;
}

void AirportSearchWindow::onFieldClicked() {
    handleTextChanged(getText());
    stopObservationsAnimation();
    if (mOnClick) {
        mOnClick();
    }
}

void AirportSearchWindow::moveSelection(int step) {
    const int count = mResults.getCount();
    if (count == 0) {
        return;
    }
    mResults.setSelectedIndex(std::clamp(mResults.getSelectedIndex() + step, 0, count - 1), false, false);
}

void AirportSearchWindow::onResultChosen() {
    const std::optional<SearchResult> result = mResults.getResult(mResults.getSelectedIndex());
    if (!result) {
        return;
    }
    hideResults();
    mField.setText(result->name, true, true);
    if (WindowManager* manager = getWindowManager()) {
        manager->setFocus(nullptr);
    }
    report(*result);
}

void AirportSearchWindow::report(const SearchResult& result) {
    if (!mOnItemSelected) {
        return;
    }
    switch (result.type) {
    case AIRPORT:
        mOnItemSelected(result.name, NavPointType::Airport, nullptr);
        return;
    case NAVAID:
    case WAYPOINT:
        if (const std::optional<LatLon> position = parseNavPointPosition(result)) {
            mOnItemSelected(result.name, static_cast<NavPointType>(result.type), &*position);
        }
        return;
    default:
        ZUZ_LOG(zuz::LOG_WARN, zuz::MODULE_MAIN, "Not supported item type selected in search result.");
    }
}

void AirportSearchWindow::stopObservationsAnimation() {
    if (WindowManager* manager = getWindowManager()) {
        manager->stopObservationsAnimation();
    }
}

void AirportSearchWindow::focusChanged(Window* focused) {
    Window::focusChanged(focused);
    if (focused == this) {
        mField.requestFocus();
        return;
    }
    if (focused == &mField) {
        if (mObservedManager == nullptr) {
            mObservedManager = getWindowManager();
            if (mObservedManager != nullptr) {
                mObservedManager->addAnyClickObserver(this);
            }
        }
        return;
    }
    if (mObservedManager != nullptr) {
        mObservedManager->removeAnyClickObserver(this);
        mObservedManager = nullptr;
    }
    hideResults();
}

bool AirportSearchWindow::isFocused() const {
    return mField.isFocused();
}

bool AirportSearchWindow::hits(const Window& window, const PointerEvent& event) const {
    return window.isVisible(true) && window.hitTest(event.x, event.y);
}

void AirportSearchWindow::anyClick(PointerEvent& event) {
    if (hits(*this, event) || hits(mResults, event) || hits(mFilter, event)) {
        return;
    }
    WindowManager* manager = getWindowManager();
    if (manager == nullptr) {
        return;
    }
    Keyboard* keyboard = manager->getKeyboard();
    const int keyboardTop = keyboard != nullptr && keyboard->isVisible() ? keyboard->getVisibleHeight() : 0;
    if (event.y <= keyboardTop && keyboardTop > 0) {
        return;
    }
    if (isVisible(true)) {
        manager->setFocus(nullptr);
    }
}

void AirportSearchWindow::drawSelf() {
    if (mFramed) {
        const unsigned int white = getWhiteTexture();
        mFrame.setTextures(white, white);
        mFrame.draw();
    }
    if (mResults.isVisible()) {
        drawFilledRect(getWideChevronIcon(mChevronHeight), 2 * getMargin(), -height(), mChevronWidth, mChevronHeight,
                       GuiColors::mainMenuItemBorder);
    }
}

int AirportSearchWindow::layout() {
    Window::layout();
    const int margin = getMargin();
    mChevronHeight = mmToPx(CHEVRON_HEIGHT_MM);
    mChevronWidth = static_cast<int>(mChevronHeight * 1.3 + 0.5);
    const int lineHeight = getTextStyle().getLineHeight();
    const int rowHeight = std::max(1, lineHeight + 2 * margin);
    const int panelRows = static_cast<int>(std::ceil(static_cast<double>(mFilter.contentHeight()) / rowHeight));
    int rows = panelRows;
    if (mVisibleRows > 0) {
        rows = mWithFilter ? std::max(mVisibleRows, panelRows) : mVisibleRows;
    }
    const int listHeight = rows * rowHeight;
    const int listWidth = LIST_WIDTH_LINES * lineHeight;

    mFrame.setPosition(0, 0);
    mFrame.setSize(width(), height());
    if (mFramed) {
        mField.setPosition(margin, -margin);
        mField.setSize(width() - 2 * margin, height() - 2 * margin);
    } else {
        mField.setPosition(0, 0);
        mField.setSize(width(), height());
    }

    int dx = 0;
    int dy = 0;
    if (const Window* parent = mResults.getParentWindow(); parent != nullptr && parent != this) {
        const Point box = absolutePosition();
        const Point host = parent->absolutePosition();
        dx = box.x - host.x;
        dy = box.y - host.y;
    }
    const int listX = dx + width() - (mFramed ? margin : 0) - listWidth;
    const int listY = dy - height() - mChevronHeight;
    mResults.setSize(listWidth, listHeight);
    mResults.setPosition(listX, listY);
    const int panelWidth = mmToPx(PANEL_WIDTH_MM);
    mFilter.setSize(panelWidth, listHeight);
    mFilter.setPosition(listX - panelWidth + 1, listY);
    return 0;
}

}  // namespace Gui
