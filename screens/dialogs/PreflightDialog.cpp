/*
 * Offers three pages behind one OK button and routes confirm() by the selected tab. The remote
 * page validates and stores a flight before sending a request through the application delegate,
 * while the two file pages pass the selected path to the delegate to be opened. tabSelected()
 * rereads a file page and enables OK, then update() keeps the button in step with that page's
 * selection on each call. The tab indexes returned by addTab() tie these methods together.
 */
#include "screens/dialogs/PreflightDialog.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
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

PreflightDialog::PreflightDialog()
    : ModalWindow("Briefing"),
      mRecent(FileBrowser::VIEW_LINES, "", "*.pdf"),
      mFiles(FileBrowser::VIEW_GRID, "", "*.pdf"),
      mOk("OK", makeMainButtonStyle(), [this] { confirm(); }),
      mCancel("Cancel", makeButtonStyle(), [this] { cancel(); }) {
    mOk.setRoundCorners(false);
    mCancel.setRoundCorners(false);
    mFlightId.setAirportMaxRows(AIRPORT_ROWS);
    mRecent.setPathBarVisible(false);
    // Choosing a file in the list takes the same path as pressing OK, including the checks in
    // confirm().
    mRecent.setOnFileChosen([this](const std::string&) { confirm(); });
    mRecent.setOnDeleteAll([](const std::string&) {
        if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
            delegate->DeleteAllPreflightBriefings();
        }
    });
    mFiles.setOnFileChosen([this](const std::string&) { confirm(); });
    // The indexes are kept from addTab() instead of being assumed, so the comparisons in the other
    // methods follow the order in which the tabs are added here.
    mRemoteTab = mTabs.addTab("Remote", &mFlightId);
    mRecentTab = mTabs.addTab("Recent", &mRecent);
    mFileTab = mTabs.addTab("From File", &mFiles);
    mTabs.setOnSelect([this](int index) { tabSelected(index); });
    addChild(&mTabs);
    addChild(&mFlightId);
    addChild(&mRecent);
    addChild(&mFiles);
    addChild(&mOk);
    addChild(&mCancel);
}

PreflightDialog::~PreflightDialog() {
    // The children are members, destroyed before the ModalWindow base, so they are unlinked while
    // they still exist.
    removeAllChildren();
}

std::string PreflightDialog::className() const {
    return "PreflightDialog";
}

void PreflightDialog::update(double seconds) {
    ModalWindow::update(seconds);
    const int tab = mTabs.getSelectedTab();
    // The remote page has no branch: OK keeps the enabled state from tabSelected(), and its input
    // is checked when OK is pressed.
    if (tab == mRecentTab) {
        mOk.setEnabled(!mRecent.getSelectedPath().empty());
    } else if (tab == mFileTab) {
        mOk.setEnabled(!mFiles.getSelectedPath().empty());
    }
}

void PreflightDialog::show() {
    ModalWindow::show();
    mTabs.setSelectedTab(mRemoteTab, true);
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "PreflightDialog shown.");
}

void PreflightDialog::setRecentFolder(const std::string& path) {
    // Root and current folder are set together, so the list starts at the top of the new folder;
    // reload() then reads it.
    mRecent.setRoot(path);
    mRecent.setPath(path);
    mRecent.reload();
}

void PreflightDialog::refreshCurrentTab() {
    mTabs.setSelectedTab(mRecentTab, true);
}

void PreflightDialog::tabSelected(int index) {
    if (index == mRecentTab) {
        mRecent.reload();
    } else if (index == mFileTab) {
        mFiles.reload();
    }
    // Clears a disabled state left by a file page, which update() would not undo on the remote
    // page. On a file page without a selection, update() disables the button again.
    mOk.setEnabled(true);
}

void PreflightDialog::openChosen(const FileBrowser& page) {
    const std::string path = page.getSelectedPath();
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    // The path is checked against the root of the page it came from, so the caller must pass the
    // page that holds the selection.
    if (delegate != nullptr && isChosenFileUsable(path, page.getRoot())) {
        delegate->OpenDPF(path);
    }
}

void PreflightDialog::confirm() {
    if (WindowManager* manager = getWindowManager()) {
        manager->setFocus(nullptr);
    }
    const int tab = mTabs.getSelectedTab();
    if (tab == mRemoteTab) {
        // A failed validation leaves the dialog open, with nothing stored or requested.
        if (!mFlightId.validate()) {
            return;
        }
        // Has to precede ButtonPressed(), because the request carries only an identifier and
        // concerns the flight stored here.
        mFlightId.storeRequestedFlight();
        if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
            delegate->ButtonPressed(REQUEST_BUTTON_ID);
        }
    } else if (tab == mRecentTab || tab == mFileTab) {
        FileBrowser& page = tab == mRecentTab ? static_cast<FileBrowser&>(mRecent) : mFiles;
        // The page may have been read again since OK was drawn enabled (new briefing files), which drops the
        // choice: with nothing chosen OK does nothing, as the disabled button of the next frame, rather than
        // close the dialog as if a briefing had been opened.
        if (page.getSelectedPath().empty()) {
            return;
        }
        openChosen(page);
    }
    hide();
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "PreflightDialog hidden by OK button.");
}

void PreflightDialog::cancel() {
    hide();
    ZUZ_LOG(zuz::LOG_INFO, DRAW, "PreflightDialog hidden by Cancel button.");
}

int PreflightDialog::layout() {
    setSize(mmToPx(WIDTH_MM), mmToPx(HEIGHT_MM));
    layoutTitle();
    const int tabHeight = mmToPx(TAB_HEIGHT_MM);
    const int buttonHeight = mmToPx(BUTTON_HEIGHT_MM);
    const int contentTop = getContentTop();
    mTabs.setSize(mWidth - 2 * mMargin, tabHeight);
    mTabs.setPosition(mMargin, contentTop);
    const int pageTop = contentTop - tabHeight;
    // contentTop is negative, so adding it takes off the title's height. With a height of 900, a
    // content top of -100, a margin of 10, tabs of 110 and buttons of 80, the page is 580 high: it
    // runs from -210 to -790, and the buttons start at -810.
    const int pageHeight = mHeight + contentTop - 3 * mMargin - tabHeight - buttonHeight;
    mFlightId.setSize(mWidth - 2 * mMargin, pageHeight);
    mFlightId.setPosition(mMargin, pageTop);
    // The cast gives both list entries the type FileBrowser*; with two different pointer types the
    // list's element type could not be deduced.
    for (FileBrowser* page : {static_cast<FileBrowser*>(&mRecent), &mFiles}) {
        page->setSize(mWidth, pageHeight);
        page->setPosition(0, pageTop);
    }
    layoutButtonRow({&mCancel, &mOk}, mMargin + buttonHeight - mHeight);
    const int preferred = ModalWindow::layout();
    centerInParent();
    return preferred;
}

}  // namespace Gui
