/*
 * Draws and drives a vertical slider whose position, a fraction from 0 to 1, stands for a zoom
 * level between the given limits. Button clicks and drags both change the slider base's value, and
 * the change callback turns the position into a zoom level for ApplicationDelegate.
 * setAvailableHeight picks the compact or the full form and marks the layout dirty; layout then
 * derives the pixel sizes that thumbTop, drawSelf and mouseDrag read. Y grows upward with the
 * selector's top edge at 0, so the parts lie at negative y.
 */
#include "screens/map/ZoomSelector.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/MmToPx.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "Zava/Graphics/GUI/Components/ButtonStylePresets.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Zava_Main/interfaces/ApplicationDelegate.h"
#include "Zava/Zava_Main/interfaces/UsageEventTracker.h"

#include <algorithm>
#include <cmath>

namespace Gui {

namespace {

constexpr double BUTTON_MM = 7.0;
constexpr double MAXIMUM_HEIGHT_MM = 38.8;
constexpr double TRACK_WIDTH_MM = 1.0;
constexpr double ICON_SCALE = 0.5;
constexpr int ZOOM_BUTTON_EVENT = 11;
constexpr int ZOOM_DRAG_EVENT = 12;
constexpr double INITIAL_POSITION = 0.5;

ButtonStyle buttonStyle() {
    ButtonStyle style = makeElementIconButtonStyle();
    style.size = ICON_SCALE;
    return style;
}

}  // namespace

ZoomSelector::ZoomSelector(double minimum, double maximum, double step)
    : SliderBase(minimum, maximum, step),
      mUpButton(getPlusIcon, buttonStyle(), [this] { stepBy(1.0, ZOOM_BUTTON_EVENT); }),
      mDownButton(getMinusIcon, buttonStyle(), [this] { stepBy(-1.0, ZOOM_BUTTON_EVENT); }) {
    mPosition = INITIAL_POSITION;
    // With limits 0 and 12, position 0.5 becomes zoom 6. The start position is assigned directly
    // and before this callback is set, so it is not reported to the application.
    setOnChange([this](double position) {
        if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
            delegate->SetZoom(mMinimum + position * (mMaximum - mMinimum), false, false);
        }
    });
    mBackground.setColor(GuiColors::fixedWindowBackground);
    mBackground.setFilled(true);
    mBackground.setRoundedCorners(false);
    mTrack.setColor(GuiColors::zoomSliderAxis);
    mTrack.setFilled(true);
    mTrack.setRoundedCorners(true);
    mThumb.setColor(GuiColors::zoomSliderThumb);
    mThumb.setFilled(true);
    mThumb.setRoundedCorners(true);
    addChild(&mUpButton);
    addChild(&mDownButton);
    setAvailableHeight(maximumHeight());
}

std::string ZoomSelector::className() const {
    return "ZoomSelector";
}

ZoomSelector::~ZoomSelector() = default;

int ZoomSelector::maximumHeight() const {
    return mmToPx(MAXIMUM_HEIGHT_MM);
}

int ZoomSelector::selectorWidth() const {
    return mmToPx(BUTTON_MM) + 2 * mMargin;
}

// The full form needs at least four button heights. With 40 px buttons and a margin of 4, a height
// of 159 gives the compact form of 3 * 4 + 2 * 40 = 92 px, while 160 is kept unless
// maximumHeight() is smaller. The compact height is used even when less than that is available.
void ZoomSelector::setAvailableHeight(int height) {
    const int button = mmToPx(BUTTON_MM);
    mCompact = height < 4 * button;
    mAvailableHeight = mCompact ? 3 * mMargin + 2 * button : std::min(maximumHeight(), height);
    setSize(selectorWidth(), mAvailableHeight);
    mLayoutDirty = true;
}

void ZoomSelector::stepBy(double direction, int usageEvent) {
    UsageEventTracker::getInstance().trackEvent(usageEvent);
    step(direction);
}

int ZoomSelector::layout() {
    const int preferred = SliderBase::layout();
    const int m = mMargin;
    mButtonSize = mmToPx(BUTTON_MM);
    const int h = mCompact ? 3 * m + 2 * mButtonSize : mAvailableHeight;
    setSize(mButtonSize + 2 * m, h);
    mBackground.setPosition(0, 0);
    mBackground.setSize(mWidth, h);
    mUpButton.setSize(mButtonSize, mButtonSize);
    mUpButton.setPosition(m, -m);
    mDownButton.setSize(mButtonSize, mButtonSize);
    // Leaves one margin below the button: with h = 160, a margin of 4 and a 40 px button, its top
    // edge is at -116 and its bottom edge at -156.
    mDownButton.setPosition(m, m - h + mButtonSize);
    // The same numbers give 160 - 80 - 16 = 64. In the compact form the result is minus one
    // margin, hence the clamp to 0 for the drawn track.
    mTrackLength = h - 2 * mButtonSize - 4 * m;
    const int g = mmToPx(TRACK_WIDTH_MM);
    mTrack.setSize(g, std::max(0, mTrackLength));
    mTrack.setPosition((mButtonSize - g) / 2 + m, -2 * m - mButtonSize);
    mTrack.setCornerRadius(g / 2.0);
    mThumbSize = mButtonSize - static_cast<int>(1.5 * m + 0.5);
    mThumbX = (mWidth - mThumbSize) / 2;
    mThumb.setSize(mThumbSize, mThumbSize);
    mThumb.setCornerRadius(mThumbSize / 2.0);
    return preferred;
}

// Position 1 puts the thumb at the track's top end, position 0 lowers it by the whole travel. With
// a margin of 4, a 40 px button, a track of 64 and a thumb of 34, position 0.5 gives -8 - 15 - 40
// = -63.
int ZoomSelector::thumbTop() const {
    return -2 * mMargin - static_cast<int>((mTrackLength - mThumbSize) * (1.0 - mPosition) + 0.5) - mButtonSize;
}

void ZoomSelector::drawSelf() {
    if (glState != nullptr) {
        glState->useGuiShader();
    }
    const unsigned int white = getWhiteTexture();
    mBackground.setTexture(white);
    mBackground.draw();
    if (mCompact) {
        return;
    }
    mTrack.setTexture(white);
    mTrack.draw();
    mThumb.setTexture(white);
    // Placed at each draw, because the position can change without a new layout.
    mThumb.setPosition(mThumbX, thumbTop());
    mThumb.draw();
}

void ZoomSelector::mouseDrag(PointerEvent& event) {
    addPathSegment(event.x, event.y);
    WindowCollection::mouseDrag(event);
    if (event.handled || !mPressedInside) {
        return;
    }
    // A drag that started on the selector is its own, whether or not it can move the thumb.
    event.handled = true;
    if (mCompact) {
        return;
    }
    // The value is counted from the press point and the position held then, so rounding does not
    // add up during a long drag. With a travel of 30, moving 15 px up adds 0.5. A travel of 0
    // would divide by zero and counts as no movement.
    const int travel = mTrackLength - mThumbSize;
    const double moved = travel == 0 ? 0.0 : static_cast<double>(event.y - mPressY) / travel;
    setValue(moved + mPressPosition, true);
    mDragged = true;
}

// The base class decides whether the release belongs to the selector. If so, the application hears
// that the zoom change ended, dragged or not; the drag usage event is counted once per drag, here
// and not on each movement.
void ZoomSelector::mouseUp(PointerEvent& event) {
    SliderBase::mouseUp(event);
    if (!event.handled) {
        return;
    }
    if (mDragged) {
        UsageEventTracker::getInstance().trackEvent(ZOOM_DRAG_EVENT);
        mDragged = false;
    }
    if (ApplicationDelegate* delegate = ApplicationDelegate::getInstance()) {
        delegate->ZoomChangeEnded();
    }
}

}  // namespace Gui
