/*
 * Draws a highlightable toolbar button and turns its press into a request to open a link, with one
 * error path for a missing delegate, a refused link and a failed start.
 */
#include "screens/map/UrlButton.h"

#include "Zava/Graphics/Drawer/NamedColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Zava_Main/ShellOpenPolicy.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

namespace Gui {

namespace {

using zuz::modules::DRAW;

}  // namespace

// The press handler captures this, so it reads the link when pressed. The label is kept only for
// the error text and getLabel(); the base receives just the icon.
UrlButton::UrlButton(const std::string& label, unsigned int icon, const std::string& url, bool enabled)
    : IconButton(icon, makeIconButtonStyle(), [this] { openApplication(); }), mLabel(label), mUrl(url) {
    setRoundCorners(false);
    setEnabled(enabled);
    mHighlight.setColor(NamedColors::white);
    mHighlight.setFilled(true);
    mHighlight.setRoundedCorners(false);
}

void UrlButton::pushTransform() {
    // The icon button's own background is left out: the toolbar's white shows through.
    MouseOverWindow::pushTransform();
    // Position 0, 0 is the button's own corner, because the transform is already pushed.
    if (isHighlighted()) {
        mHighlight.setPosition(0, 0);
        mHighlight.setSize(mWidth, mHeight);
        mHighlight.draw();
    }
}

void UrlButton::openApplication() {
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    // The link becomes one argument of the desktop's opener, never a shell command line.
    if (delegate != nullptr && ShellOpenPolicy::isOpenableLink(mUrl) && delegate->OpenURL(mUrl)) {
        return;
    }
    // Without a delegate the failure is only logged, as the message needs one.
    ZUZ_LOG(zuz::LOG_ERROR, DRAW, "Can not open " << mUrl);
    if (delegate != nullptr) {
        delegate->SystemMessage("Application load error", "FlySmart with Airbus " + mLabel + " is not available. " +
                                                              "Please install it from your Apple AppStore.");
    }
}

}  // namespace Gui
