/*
 * Lists devices as a column of buttons above "Cancel" and reports the chosen name through one
 * callback. Device rows and "Cancel" all go through select(), which calls the callback and then
 * hides the window. The window owns the row buttons, while the child list refers to them by plain
 * pointer, so rows are removed as children before they are destroyed. draw() makes a second pass
 * for the highlights.
 */
#include "screens/dialogs/AidSelectionWindow.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"

#include <algorithm>
#include <cmath>

namespace Gui {

AidSelectionWindow::AidSelectionWindow()
    : ModalWindow("Select TIM device"), mCancelButton("Cancel", makeButtonStyle(), [this] { select(""); }) {
    mCancelButton.setRoundCorners(false);
    addChild(&mCancelButton);
}

AidSelectionWindow::~AidSelectionWindow() {
    removeAllChildren();
}

std::string AidSelectionWindow::className() const {
    return "AidSelectionWindow";
}

void AidSelectionWindow::setDevices(const std::vector<std::string>& devices) {
    for (const auto& button : mDeviceButtons) {
        removeChild(button.get());
    }
    mDeviceButtons.clear();
    for (const std::string& name : devices) {
        // The name is captured by value, because the caller's list need not outlive this call.
        auto button = std::make_unique<AidSelectionButton>(name, [this, name] { select(name); });
        addChild(button.get());
        mDeviceButtons.push_back(std::move(button));
    }
    mLayoutDirty = true;
}

std::vector<std::string> AidSelectionWindow::getDevices() const {
    std::vector<std::string> names;
    for (const auto& button : mDeviceButtons) {
        names.push_back(button->getDeviceName());
    }
    return names;
}

void AidSelectionWindow::select(const std::string& device) {
    if (mOnSelected) {
        mOnSelected(device);
    }
    hide();
}

// The early return comes before the first push, so pushes and pops stay balanced. The window's
// transform and then the button's are applied, as drawHighlight() works in the button's own
// coordinates.
void AidSelectionWindow::draw() {
    ModalWindow::draw();
    if (!mVisible || glState == nullptr) {
        return;
    }
    // Above every row: a highlighted row's outline shares its edges with its neighbours' frames.
    Window::pushTransform();
    for (const auto& button : mDeviceButtons) {
        if (button->isVisible() && button->isHighlighted()) {
            button->pushTransform();
            glState->useGuiShader();
            button->drawHighlight();
            button->popTransform();
        }
    }
    popTransform();
}

void AidSelectionWindow::rescale() {
    // Calls TitledWindow directly, so a rescale() defined by ModalWindow itself would not run.
    TitledWindow::rescale();
}

int AidSelectionWindow::layout() {
    layoutTitle();
    const int m = mMargin;
    const int rowBase = mmToPx(ROW_BUTTON_HEIGHT_MM);
    int width = mmToPx(MIN_WIDTH_MM);
    for (const auto& button : mDeviceButtons) {
        width = std::max(width, button->getPreferredWidth());
    }
    // "Cancel" is later made six margins wider than its preferred width; eight here leave at least
    // one margin on either side.
    width = std::max(width, mCancelButton.getPreferredWidth() + 8 * m);
    const int rowHeight = static_cast<int>(std::lround(1.5 * rowBase));
    int y = getContentTop();
    int lowest = y;
    // With a content top of -20 and rows 30 high, the first row spans -20 to -50 and the second
    // starts at -49 and ends at -79. Without devices, lowest stays at the content top.
    for (const auto& button : mDeviceButtons) {
        button->setPosition(0, y);
        button->setSize(width, rowHeight);
        lowest = y - rowHeight;
        // Neighbouring rows share one line of their frames.
        y = lowest + 1;
    }
    // Below the last row come a margin, the "Cancel" button and another margin.
    setSize(width, -lowest + 2 * m + rowBase);
    centerInParent();
    const int preferred = ModalWindow::layout();
    mCancelButton.setSize(mCancelButton.getPreferredWidth() + 6 * m, mCancelButton.getPreferredHeight());
    // The position uses the button's own width and height, so its size must be set first.
    mCancelButton.setPosition((width - mCancelButton.width()) / 2, -mHeight + m + mCancelButton.height());
    return preferred;
}

}  // namespace Gui
