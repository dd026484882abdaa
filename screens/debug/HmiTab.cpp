/*
 * Adjusts the global HMI scale factor by steps, by typed value or by simulating a tablet's
 * display. The paths meet in applyFactor(), which stores the factor, refreshes the field, has the
 * window manager lay out again and resizes the parent window to match. The two simulations also
 * ask for a new client area through the callback given at construction; if it is empty, just the
 * factor changes.
 */
#include "screens/debug/HmiTab.h"

#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/LayoutStackedRows.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "framework/display/DisplayDevice.h"
#include "framework/display/DisplayScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace Gui::Private {

namespace {

// The steps multiply the current factor and are not exact inverses: "+" and then "-" takes 1.0 to
// 0.9 and then to 0.99.
constexpr double PLUS_STEP = 0.9;
constexpr double MINUS_STEP = 1.1;
constexpr double LABEL_COLUMN_MM = 20.0;
constexpr double ELEMENT_WIDTH_MM = 28.86;
constexpr double ELEMENT_HEIGHT_MM = 8.18;

double currentFactor() {
    return DisplayScale::getInstance().getHmiScale();
}

double clampFactor(double factor) {
    return std::clamp(factor, HmiTab::MIN_FACTOR, HmiTab::MAX_FACTOR);
}

}  // namespace

HmiTab::HmiTab(ClientSizer sizeClient)
    : mSizeClient(std::move(sizeClient)),
      // "+" enlarges: a smaller factor divides the millimetres less.
      mPlus("+", makeButtonStyle(), [this] { applyFactor(clampFactor(currentFactor() * PLUS_STEP)); }),
      mMinus("-", makeButtonStyle(), [this] { applyFactor(clampFactor(currentFactor() * MINUS_STEP)); }),
      mFactorField("HMI Factor"),
      mSimResolution("Sim iPad Res", makeButtonStyle(), [this] { simulateTabletResolution(); }),
      mSimSize("Sim iPad Size", makeButtonStyle(), [this] { simulateTabletSize(); }) {
    mSimResolution.setRoundCorners(false);
    mSimSize.setRoundCorners(false);
    mFactorField.setOnEnter([this] { applyTypedFactor(); });
    std::ostringstream shown;
    shown << currentFactor();
    mFactorField.setText(shown.str(), false);
    for (Window* child : std::initializer_list<Window*>{&mPlus, &mMinus, &mFactorField, &mSimResolution, &mSimSize}) {
        addChild(child);
    }
}

std::string HmiTab::className() const {
    return "HmiTab";
}

HmiTab::~HmiTab() = default;

// Takes the factor as given; the step buttons and the typed value are clamped by their callers.
// The factor must not be zero, as it is a divisor here.
void HmiTab::applyFactor(double factor) {
    // Must be computed before the new scale is stored. Going from 1.0 to 0.9 gives about 1.11, so
    // a parent 300 pixels wide grows to 333.
    const double ratio = currentFactor() / factor;
    DisplayScale::getInstance().setHmiScale(factor);
    std::ostringstream shown;
    shown << factor;
    mFactorField.setText(shown.str(), false);
    if (WindowManager* manager = getWindowManager()) {
        const Size size = manager->size();
        // The screen size is unchanged; the call serves to make the windows lay out again at the
        // new scale.
        manager->screenResized(size.width, size.height);
    }
    if (Window* host = getParentWindow()) {
        host->setSize(static_cast<int>(std::lround(host->width() * ratio)),
                      static_cast<int>(std::lround(host->height() * ratio)));
    }
}

void HmiTab::applyTypedFactor() {
    double typed = currentFactor();
    // Reads a leading number, so "1.2x" counts as 1.2. Empty or non-numeric text falls back to the
    // current factor, which applyFactor() then writes back into the field.
    if (std::sscanf(mFactorField.getText().c_str(), "%lf", &typed) != 1) {
        typed = currentFactor();
    }
    applyFactor(clampFactor(typed));
}

// Asks the application's display device first, then the one known to DisplayScale, and uses the
// reference density when neither exists.
double HmiTab::pixelsPerInch() {
    ApplicationDelegate* delegate = ApplicationDelegate::getInstance();
    const DisplayDevice* device = delegate != nullptr ? delegate->getDisplayDevice() : nullptr;
    if (device == nullptr) {
        device = DisplayScale::getInstance().getDisplayDevice();
    }
    return device != nullptr ? device->getPixelsPerInch() : REFERENCE_PPI;
}

void HmiTab::simulateTabletResolution() {
    if (mSizeClient) {
        mSizeClient(TABLET_WIDTH, TABLET_HEIGHT);
    }
    // Scales by the ratio of the two densities: a display with half the tablet's density gets the
    // factor 0.5.
    applyFactor(pixelsPerInch() / TABLET_PPI);
}

void HmiTab::simulateTabletSize() {
    // The physical size 1024 x 768 pixels have at the reference density.
    const double k = pixelsPerInch() / REFERENCE_PPI;
    if (mSizeClient) {
        // At twice the reference density k is 2 and the client area becomes 2048 x 1536 pixels.
        // The factor then returns to 1.0, since the pixel count already accounts for the density.
        mSizeClient(static_cast<int>(std::lround(TABLET_WIDTH * k)), static_cast<int>(std::lround(TABLET_HEIGHT * k)));
    }
    applyFactor(1.0);
}

int HmiTab::layout() {
    const int result = Window::layout();
    LayoutStackedRows rows(0, 0, mmToPx(ELEMENT_WIDTH_MM), mmToPx(ELEMENT_HEIGHT_MM), getMargin());
    rows.setSize(width(), height());
    rows.addStretchedWidth(&mPlus);
    rows.addStretchedWidth(&mMinus);
    rows.newRow();
    // The label column is widened when the label text plus a margin needs more than the default,
    // so that the text does not run into the input.
    mFactorField.setLabelWidth(std::max(mmToPx(LABEL_COLUMN_MM), mFactorField.getLabelTextWidth() + getMargin()));
    rows.addStretchedWidth(&mFactorField);
    rows.newRow();
    rows.add(&mSimSize);
    rows.add(&mSimResolution);
    rows.apply(0, 0);
    return result;
}

}  // namespace Gui::Private
