/*
 * Offers three ways to load a flight plan, each on its own tab: a request by flight
 * identification, a pasted message and a file. The selected tab decides what Load does and when it
 * is enabled: tabSelected sets the state on a change, and update keeps it in step with the file
 * selection. Pressing Load passes the work to the page or to the ApplicationDelegate and then
 * hides the dialog, but entries that fail their check or a message that is not taken keep it open
 * for correction.
 */
#include "screens/dialogs/LoadRouteDialog.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "screens/dialogs/ChosenFile.h"

namespace Gui {

namespace {

using zuz::modules::DRAW;
constexpr double WIDTH_MM = 120.0;
constexpr double HEIGHT_MM = 90.0;
constexpr double TAB_HEIGHT_MM = 11.06;
constexpr double BUTTON_HEIGHT_MM = 8.18;
constexpr int AIRPORT_ROWS = 4;

}  // namespace

LoadRouteDialog::LoadRouteDialog()
    : ModalWindow("Load Flight Plan"),
      mLoad("Load", makeMainButtonStyle(), [this] { load(); }),
      mCancel("Cancel", makeButtonStyle(), [this] { cancel(); }),
      mFlightId(std::make_shared<FlightIdWindow>()),
      mPaste(std::make_shared<FlightPlanCopyPasteWindow>()),
      mFiles(std::make_shared<FileBrowser>(FileBrowser::VIEW_GRID, "", "*.xml")) {
    mLoad.setRoundCorners(false);
    mCancel.setRoundCorners(false);
    mFlightId->setAirportMaxRows(AIRPORT_ROWS);
    // The returned indices are kept because update, tabSelected and load recognise a page by
    // comparing with them.
    mRemoteTab = mTabs.addTab("Remote", mFlightId.get());
    mClipboardTab = mTabs.addTab("Clipboard", mPaste.get());
    mFileTab = mTabs.addTab("From File", mFiles.get());
    mTabs.setOnSelect([this](int index) { tabSelected(index); });
    addChild(&mTabs);
    addChild(mFlightId.get());
    addChild(mPaste.get());
    addChild(mFiles.get());
    addChild(&mLoad);
    addChild(&mCancel);
}

LoadRouteDialog::~LoadRouteDialog() {
    // The children were added as raw pointers to members and to objects the members own. Members
    // are destroyed before the base class, so the pointers are dropped while their targets still
    // exist.
    removeAllChildren();
}

std::string LoadRouteDialog::className() const {
    return "LoadRouteDialog";
}

void LoadRouteDialog::update(double seconds) {
    ModalWindow::update(seconds);
    // Only the file tab depends on a selection that can change at any moment; on the other tabs
    // the button keeps the state tabSelected gave it.
    if (mTabs.getSelectedTab() == mFileTab) {
        mLoad.setEnabled(!mFiles->getSelectedPath().empty());
    }
}

void LoadRouteDialog::show() {
    ModalWindow::show();
    // Each show begins on the Remote tab, whichever one was used last.
    mTabs.setSelectedTab(mRemoteTab, true);
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "LoadRouteDialog shown.");
}

void LoadRouteDialog::tabSelected(int index) {
    if (index == mRemoteTab || index == mClipboardTab) {
        mLoad.setEnabled(true);
    } else if (index == mFileTab) {
        mFiles->reload();
        // Load stays disabled until update finds a selected path after the reload.
        mLoad.setEnabled(false);
    }
}

void LoadRouteDialog::load() {
    if (WindowManager* manager = getWindowManager()) {
        manager->setFocus(nullptr);
    }
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    const int tab = mTabs.getSelectedTab();
    if (tab == mRemoteTab) {
        if (!mFlightId->validate()) {
            // validate has marked the wrong fields, so the dialog stays open to show them.
            return;
        }
        // The identification is stored before the press is reported, so the delegate's handler
        // already finds the new one in place.
        mFlightId->storeRequestedFlight();
        if (delegate != nullptr) {
            delegate->ButtonPressed(REQUEST_BUTTON_ID);
        }
    } else if (tab == mClipboardTab) {
        if (!mPaste->loadFlightPlan()) {
            // A refused message has its reason on the page by now; an empty one simply leaves the
            // dialog open.
            return;
        }
    } else if (tab == mFileTab) {
        const std::string path = mFiles->getSelectedPath();
        if (delegate != nullptr && isChosenFileUsable(path, mFiles->getRoot())) {
            delegate->ConfirmFlightPlanFromFile(path);
        }
    }
    hide();
    UsageEventTracker::getInstance().trackEvent(LOADED_EVENT);
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "LoadRouteDialog hidden by OK button.");
}

void LoadRouteDialog::cancel() {
    hide();
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "LoadRouteDialog hidden by Cancel button.");
}

int LoadRouteDialog::layout() {
    // The size comes first because the positions below are computed from mWidth and mHeight.
    setSize(mmToPx(WIDTH_MM), mmToPx(HEIGHT_MM));
    layoutTitle();
    const int tabHeight = mmToPx(TAB_HEIGHT_MM);
    const int buttonHeight = mmToPx(BUTTON_HEIGHT_MM);
    const int contentTop = getContentTop();
    mTabs.setSize(mWidth - 2 * mMargin, tabHeight);
    mTabs.setPosition(mMargin, contentTop);
    const int pageTop = contentTop - tabHeight;
    // contentTop is negative, so adding it takes off the title area. With a height of 900,
    // contentTop -100, a margin of 10, buttons of 80 and tabs of 110 the page is 570 high: it runs
    // from -210 to -780, and the button row starts at -810.
    const int pageHeight = mHeight + contentTop - 4 * mMargin - buttonHeight - tabHeight;
    // The casts give both pointers one type, without which the braced list has no element type to
    // deduce.
    for (Window* page : {static_cast<Window*>(mFlightId.get()), static_cast<Window*>(mPaste.get())}) {
        page->setSize(mWidth, pageHeight);
        page->setPosition(0, pageTop);
    }
    // The file page starts one margin lower and is one margin higher, so it ends two margins below
    // the others: -220 to -800 with the numbers above, one margin from the buttons.
    mFiles->setSize(mWidth, pageHeight + mMargin);
    mFiles->setPosition(0, pageTop - mMargin);
    layoutButtonRow({&mCancel, &mLoad}, mMargin + buttonHeight - mHeight);
    const int preferred = ModalWindow::layout();
    centerInParent();
    return preferred;
}

}  // namespace Gui
