/*
 * Joins the two agreement pages in one full-screen dialog and keeps the platform's text view in
 * step with them. One page is visible at a time; the buttons on both lead to accept(), which
 * stores the acceptance, closes the dialog and then sets the full-screen state. Actions that were
 * not set are skipped.
 */
#include "screens/agreement/WindowsEulaWindow.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "framework/config/ZavaXMLConfigManager.h"

namespace Gui {

WindowsEulaWindow::WindowsEulaWindow()
    : ModalWindow(""), mInitialPage([this] { accept(); }), mTextPage([this] { accept(); }) {
    mInitialPage.setOnShowText([this] { showTextPage(); });
    mTextPage.setOnBack([this] { showFirstPage(); });
    mTextPage.setVisibleFlag(false);
    mBackground.setColors(GuiColors::eulaDarkGrayBackground, GuiColors::eulaDarkGrayBackground);
    mBackground.setRoundedCorners(false);
    addChild(&mInitialPage);
    addChild(&mTextPage);
}

WindowsEulaWindow::~WindowsEulaWindow() {
    removeAllChildren();
}

std::string WindowsEulaWindow::className() const {
    return "WindowsEulaWindow";
}

void WindowsEulaWindow::pushTransform() {
    ModalWindow::pushTransform();
    if (glState == nullptr) {
        return;
    }
    glState->useGuiShader();
    // Drawn after the base has pushed its transform, so the rectangle at (0, 0) lands on the
    // window's own corner.
    mBackground.draw();
}

int WindowsEulaWindow::layout() {
    layoutTitle();
    if (const WindowCollection* parent = getParent()) {
        // The size is set before the base lays out, the position after it, because the base's
        // layout centres the dialog.
        setSize(parent->width(), parent->height());
    }
    const int preferred = ModalWindow::layout();
    // Over the whole screen, not centred like other dialogs.
    if (const WindowCollection* parent = getParent()) {
        setPosition(0, parent->height());
    }
    mBackground.setPosition(0, 0);
    mBackground.setSize(mWidth, mHeight);
    // The text page takes its size from this window, so it has to be laid out again when that
    // changes.
    mInitialPage.markLayoutDirty();
    mTextPage.markLayoutDirty();
    return preferred;
}

void WindowsEulaWindow::callTextView(bool shown) {
    if (!mTextViewCallback) {
        return;
    }
    if (shown) {
        const TextEulaWindow::Insets insets = mTextPage.getInsets();
        mTextViewCallback(true, insets.top, insets.side, insets.bottom);
    } else {
        mTextViewCallback(false, 0, 0, 0);
    }
}

void WindowsEulaWindow::refreshTextView(bool shown) {
    if (mTextPage.isVisible()) {
        callTextView(shown);
    }
}

void WindowsEulaWindow::showTextPage() {
    mInitialPage.setVisibleFlag(false);
    mTextPage.setVisibleFlag(true);
    // Laid out at once, because the insets passed on in the next step come from this layout.
    mTextPage.layout();
    callTextView(true);
}

void WindowsEulaWindow::showFirstPage() {
    mTextPage.setVisibleFlag(false);
    mInitialPage.setVisibleFlag(true);
    callTextView(false);
}

void WindowsEulaWindow::accept() {
    if (mStoreAcceptance) {
        mStoreAcceptance();
    }
    if (mTextPage.isVisible()) {
        callTextView(false);
    }
    hide();
    // One key for one choice: the same the window's start-up state reads.
    bool fullscreen = true;
    // Without a config manager the choice stays at full screen.
    if (const zuz::IZavaConfigManager* config = getAppConfigManager()) {
        config->getBool("StartInFullScreen", fullscreen, "Display");
    }
    if (mFullscreen) {
        mFullscreen(fullscreen);
    }
}

}  // namespace Gui
