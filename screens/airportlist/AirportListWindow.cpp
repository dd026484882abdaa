/*
 * Runs the sliding panel of favourite airports as an observer of the model. Requests from the
 * header and the rows go to the model, and rows come and go when the model reports a change, not
 * when the button is pressed. mRows owns the row windows by airport code, while mContent holds
 * plain pointers to them, so a row must leave the content before it is destroyed. Closing the
 * panel hides header and content and returns the list to normal mode.
 */
#include "screens/airportlist/AirportListWindow.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Graphics/Utils/SymbolManager.h"
#include "Zava/Zava_Main/RelatedAirports.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <array>

namespace Gui {

namespace {

using zuz::modules::CORE;
// Added to the handle's size in layout(): the width to half of HANDLE_BUTTON_MM, the height to the
// whole of it.
constexpr double HANDLE_EXTRA_WIDTH_MM = 1.0;
constexpr double HANDLE_EXTRA_HEIGHT_MM = 2.0;

unsigned int handleIcon() {
    const int texture = SymbolManager::instance().getSymbol("rightHide.png").texture;
    // Zero stands for no icon; a negative number cast to unsigned would become a huge texture id.
    return texture > 0 ? static_cast<unsigned int>(texture) : 0U;
}

}  // namespace

AirportListWindow::AirportListWindow()
    : mHeader(AirportListCallbacks{[this](AirportListMode mode) { setMode(mode); },
                                   [this] {
                                       // The model is set after construction and may be taken away
                                       // again, so these callbacks test it when they run.
                                       if (mModel != nullptr) {
                                           mModel->requestFavoritesWeatherUplink();
                                       }
                                   },
                                   [this](const std::string& code) {
                                       if (mModel != nullptr) {
                                           mModel->addFavoriteAirport(code);
                                       }
                                   },
                                   [this](const std::string& text, std::vector<nav::SearchResultEntry>& results) {
                                       if (mModel != nullptr) {
                                           mModel->searchAirports(text, results);
                                       }
                                   }}),
      mHandle(0, [this] { handlePressed(); }) {
    mBackground.setColors(GuiColors::dlsPanelBackground, GuiColors::dlsPanelBorder);
    mBackground.setRoundedCorners(false);
    mHandle.setRoundCorners(false);
    mHandle.setDragDirection(DragButton::LEFT);
    addChild(&mHeader);
    addChild(&mContent);
    addChild(&mHandle);
    mHeader.getEditModeWindow().getSearchField().attachPopups(this);
    // Closed at first: only the handle shows.
    mHeader.setVisibleFlag(false);
    mContent.setVisibleFlag(false);
    setWidth(mmToPx(WIDTH_MM));
}

AirportListWindow::~AirportListWindow() {
    if (mModel != nullptr) {
        mModel->removeObserver(this);
    }
    // The rows leave the content before they go.
    mContent.clearItems();
}

std::string AirportListWindow::className() const {
    return "AirportListWindow";
}

void AirportListWindow::rescale() {
    FlickWindow::rescale();
    // The width is fixed in millimetres, so its pixel value has to be worked out again for the new
    // scale.
    setWidth(mmToPx(WIDTH_MM));
}

void AirportListWindow::show() {
    FlickWindow::show();
    ZUZ_LOG(zuz::LOG_DEBG, CORE, "AirportsWxListWindow shown.");
}

void AirportListWindow::hide() {
    FlickWindow::hide();
    ZUZ_LOG(zuz::LOG_DEBG, CORE, "AirportsWxListWindow hidden.");
}

void AirportListWindow::setModel(RelatedAirports* model) {
    if (mModel != nullptr) {
        // Leaves the old model first, so that one model at most reports to this panel. Setting the
        // same model again is harmless to the rows, as codes already listed are skipped.
        mModel->removeObserver(this);
    }
    mModel = model;
    if (mModel == nullptr) {
        return;
    }
    mModel->addObserver(this);
    // Airports added before the panel began observing are not reported again, so they are run
    // through the same handler here.
    for (const std::string& code : mModel->getFavoriteAirports()) {
        favoriteAirportAdded(code);
    }
}

void AirportListWindow::setMode(AirportListMode mode) {
    // Kept as well as passed on, because rows added later take their mode from it.
    mMode = mode;
    mHeader.setMode(mode);
    for (auto& [code, row] : mRows) {
        row.window->setEditMode(mode);
    }
}

void AirportListWindow::fillWithTestAirports() {
    if (mModel == nullptr) {
        return;
    }
    static const std::array<const char*, 24> codes{"EDDE", "EDTY", "EDDF", "EDSB", "LIBR",  "LATI", "EDMO", "LFPO",
                                                   "LOWI", "LKPR", "LIBC", "LYBE", "LIEO",  "LIRN", "LIEA", "LIBG",
                                                   "TEST", "",     " ",    "/",    "12345", "EDDE", "LKG",  "SUXER"};
    for (const char* code : codes) {
        // No row is made here; one appears if the model takes the code and reports it. "EDDE" is
        // in the list twice, and a second report of it would find its row and do nothing.
        mModel->addFavoriteAirport(code);
    }
}

ItemWindow* AirportListWindow::getRow(const std::string& code) {
    const auto found = mRows.find(code);
    // The pointer stays owned by mRows and is valid until the airport is removed.
    return found != mRows.end() ? found->second.window.get() : nullptr;
}

AirportWxSummary AirportListWindow::buildSummary(const std::string& code) const {
    // The free function needs its namespace, since this method's name hides it. Without a model
    // the row gets the defaults: "Not available" with unknown condition and cloud cover.
    return mModel != nullptr ? Gui::buildSummary(mModel->getAirportWeather(code), mConditionCodes) : AirportWxSummary{};
}

void AirportListWindow::favoriteAirportAdded(const std::string& code) {
    // A repeated report must not replace the row, because the content still points to the existing
    // window.
    if (mRows.contains(code)) {
        return;
    }
    AirportListItemData data;
    data.code = code;
    data.name = mModel != nullptr ? mModel->getAirportInfo(code).name : std::string{};
    data.remove = [this](const std::string& removed) {
        if (mModel != nullptr) {
            mModel->removeFavoriteAirport(removed);
        }
    };
    data.tap = [this](const std::string& tapped) { rowTapped(tapped); };
    Row& row = mRows[code];
    row.window = std::make_unique<ItemWindow>(std::move(data));
    row.summary = buildSummary(code);
    row.window->setSummary(row.summary);
    row.window->setEditMode(mMode);
    // The related airport may have been chosen before this row existed, so the mark is set here
    // and not just in relatedAirportChanged().
    if (mModel != nullptr && mModel->getRelatedAirport() == code) {
        row.window->setCurrent(true);
    }
    mContent.addItem(row.window.get());
}

void AirportListWindow::favoriteAirportRemoved(const std::string& code) {
    const auto found = mRows.find(code);
    if (found == mRows.end()) {
        return;
    }
    // Erasing destroys the window, so the content lets go of it first.
    mContent.removeItem(found->second.window.get());
    mRows.erase(found);
}

void AirportListWindow::favoriteAirportRefreshed(const std::string& code) {
    if (ItemWindow* row = getRow(code)) {
        row->setSummary(buildSummary(code));
    }
}

void AirportListWindow::relatedAirportChanged(const std::string& code, bool current) {
    if (ItemWindow* row = getRow(code)) {
        row->setCurrent(current);
    }
}

void AirportListWindow::rowTapped(const std::string& code) {
    // Copied before the map and the callback run, so both comparisons below use the airport that
    // was current at the tap. Tapping the current airport again, say EDDF while EDDF is current,
    // still moves the map and runs the callback, but leaves the focus and the model alone.
    const std::string last = mModel != nullptr ? mModel->getRelatedAirport() : std::string{};
    if (code != last) {
        if (WindowManager* manager = getWindowManager()) {
            manager->setFocus(nullptr);
        }
    }
    if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
        delegate->ShowPositionOnMap(code, ApplicationDelegate::NavPointType::Airport, nullptr);
    }
    if (mItemClick) {
        mItemClick();
    }
    if (code != last && mModel != nullptr) {
        mModel->addRelatedAirport(code);
    }
}

void AirportListWindow::handlePressed() {
    if (WindowManager* manager = getWindowManager()) {
        manager->setFocus(nullptr);
    }
    if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
        // The panel does not slide by itself here; the press is reported to the application as its
        // check button being switched on.
        delegate->CheckButtonPressed(LIST_BUTTON, true);
    }
}

void AirportListWindow::onOpenStateChanged() {
    // Shown on any change of state, so the panel has its contents while it slides; onClosed()
    // hides them again.
    mHeader.setVisibleFlag(true);
    mContent.setVisibleFlag(true);
}

void AirportListWindow::onClosed() {
    FlickWindow::onClosed();
    mHandle.setDragDirection(DragButton::LEFT);
    // The next opening starts with the weather view, even if the panel was closed while editing.
    setMode(AirportListMode::NORMAL);
    mHeader.setVisibleFlag(false);
    mContent.setVisibleFlag(false);
}

void AirportListWindow::onOpened() {
    mHandle.setDragDirection(DragButton::RIGHT);
    FlickWindow::onOpened();
}

int AirportListWindow::layout() {
    const int preferred = FlickWindow::layout();
    mBackground.setPosition(0, 0);
    mBackground.setSize(mWidth, mHeight);
    const int handleWidth = mmToPx(HANDLE_EXTRA_WIDTH_MM) + mmToPx(HANDLE_BUTTON_MM) / 2;
    const int handleHeight = mmToPx(HANDLE_BUTTON_MM) + mmToPx(HANDLE_EXTRA_HEIGHT_MM);
    mHandle.setSize(handleWidth, handleHeight);
    // The negative x puts the handle outside the panel, against its left edge, and y centres it. A
    // handle 102 high on a panel 600 high starts at -249, with 249 pixels above and below.
    mHandle.setPosition(-handleWidth, -(mHeight - handleHeight) / 2);
    // Inside the one-pixel border: the header, then the rows filling the rest.
    const int innerWidth = std::max(0, mWidth - 2);
    const int innerHeight = std::max(0, mHeight - 2);
    // The header's height depends on its mode, so it is asked for on each layout, and it is cut
    // off at the inner height. For a panel 600 high and a header of 120, the rows start at -121
    // and get 478 pixels, ending at -599 above the border.
    const int headerHeight = std::min(mHeader.preferredHeight(), innerHeight);
    mHeader.setPosition(1, -1);
    mHeader.setSize(innerWidth, headerHeight);
    mContent.setPosition(1, -1 - headerHeight);
    mContent.setSize(innerWidth, innerHeight - headerHeight);
    return preferred;
}

void AirportListWindow::drawSelf() {
    const bool closed = getFlickState() == CLOSED;
    mHandle.setIcon(handleIcon());
    // The closed panel's handle points into the screen.
    mHandle.setFlip(true, closed);
    // A closed panel draws no background, which leaves the handle alone on the screen.
    if (closed) {
        return;
    }
    const unsigned int white = getWhiteTexture();
    mBackground.setTextures(white, white);
    mBackground.draw();
}

}  // namespace Gui
