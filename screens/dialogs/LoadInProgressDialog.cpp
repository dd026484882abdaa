/*
 * Shows a waiting notice with moving dots and lets the user cancel the wait. The thread that
 * constructs the dialog is taken as the GUI thread. A hide from that thread acts at once, while
 * one from another thread removes the dialog from the modal queue and sets mHidePending, which the
 * next update carries out. mHideMutex guards that flag and keeps a show and a hide from another
 * thread from overlapping.
 */
#include "screens/dialogs/LoadInProgressDialog.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

namespace Gui {

namespace {

using zuz::modules::DRAW;
constexpr double WIDTH_MM = 60.0;
constexpr double BUTTON_WIDTH_MM = 28.86;
constexpr double BUTTON_HEIGHT_MM = 8.18;
constexpr double DOT_STEP_SECONDS = 0.5;
constexpr double CYCLE_SECONDS = 2.0;

int dotsAt(double seconds) {
    int dots = 0;
    for (int step = 1; step <= 3; ++step) {
        // The comparison is strict: 0.5 seconds still gives no dot, 0.6 gives one, 1.2 two and 1.6
        // three.
        if (seconds > step * DOT_STEP_SECONDS) {
            dots = step;
        }
    }
    return dots;
}

}  // namespace

LoadInProgressDialog::LoadInProgressDialog()
    : ModalWindow(""),
      mCancel("Cancel", makeMainButtonStyle(), [this] { cancel(); }),
      mGuiThread(std::this_thread::get_id()) {
    mCancel.setRoundCorners(false);
    addChild(&mCancel);
}

LoadInProgressDialog::~LoadInProgressDialog() = default;

std::string LoadInProgressDialog::className() const {
    return "LoadInProgressDialog";
}

void LoadInProgressDialog::update(double seconds) {
    bool hideNow = false;
    {
        // The flag is taken and cleared in one locked step, so a request from another thread is
        // carried out once. The lock is released before the base hides the window.
        const std::lock_guard<std::mutex> lock(mHideMutex);
        hideNow = mHidePending;
        mHidePending = false;
    }
    if (hideNow) {
        ModalWindow::hide();
        // A hidden notice needs no further animation in this frame.
        return;
    }
    mAnimationTime += seconds;
    ModalWindow::update(seconds);
}

void LoadInProgressDialog::show() {
    {
        // A show after a hide that has not taken effect yet wins over it.
        const std::lock_guard<std::mutex> lock(mHideMutex);
        mHidePending = false;
        // The base show stays under the lock so that another thread's hide comes wholly before or
        // wholly after it, never between clearing the flag and showing.
        ModalWindow::show();
    }
    ZUZ_LOG(zuz::LOG_DEBG, DRAW, "LoadInProgressDialog shown.");
}

void LoadInProgressDialog::hide() {
    if (std::this_thread::get_id() == mGuiThread) {
        ModalWindow::hide();
    } else {
        // Only the queue is shared with other threads; the visible notice goes at the next update.
        const std::lock_guard<std::mutex> lock(mHideMutex);
        if (WindowManager* manager = getWindowManager()) {
            // Removing the dialog from the queue here keeps one that is still waiting its turn
            // from appearing later.
            manager->unqueueModal(this);
        }
        mHidePending = true;
    }
    ZUZ_LOG(zuz::LOG_DEBG, DRAW, "LoadInProgressDialog hidden.");
}

void LoadInProgressDialog::cancel() {
    if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
        // The identifier is atomic because the request thread may set it while the GUI thread
        // reads it here.
        delegate->ButtonPressed(mCancelId);
    }
    hide();
}

void LoadInProgressDialog::drawSelf() {
    ModalWindow::drawSelf();
    mTextStyle.setColor(GuiColors::dlsText);
    const std::string& text = mText;
    mDrawnText = text + std::string(static_cast<std::size_t>(dotsAt(mAnimationTime)), '.');
    // The text starts where the text without dots would be centred, so the dots do not move it.
    const int x = (mWidth - mTextStyle.getTextWidth(text)) / 2 - mMargin;
    mTextStyle.print(mDrawnText, x, -(mTextStyle.getLineHeight() + 2 * mMargin));
    // The reset follows the drawing, so a time just over the limit, such as 2.1, is still drawn
    // with three dots and the next cycle starts without any.
    if (mAnimationTime > CYCLE_SECONDS) {
        mAnimationTime = 0.0;
    }
}

int LoadInProgressDialog::layout() {
    const int lineHeight = mTextStyle.getLineHeight();
    const int buttonHeight = mmToPx(BUTTON_HEIGHT_MM);
    // Five margins are counted because the button starts four margins and one text line below the
    // top, which leaves one under it. With a margin of 10, a line of 20 and a button of 40 the
    // height is 110 and the button reaches from -60 to -100.
    setSize(mmToPx(WIDTH_MM), buttonHeight + lineHeight + 5 * mMargin);
    const int preferred = ModalWindow::layout();
    centerInParent();
    const int buttonWidth = mmToPx(BUTTON_WIDTH_MM);
    mCancel.setSize(buttonWidth, buttonHeight);
    mCancel.setPosition((mWidth - buttonWidth) / 2, -(4 * mMargin + lineHeight));
    return preferred;
}

}  // namespace Gui
