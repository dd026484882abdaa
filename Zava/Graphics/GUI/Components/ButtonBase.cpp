/*
 * Draws a button's background and highlight frame in the look chosen from its style, and runs the
 * click callback. The background is painted inside pushTransform(), so what is drawn after that
 * call lies on top of it. Size and radius reach both shapes in layout(), while colours are fetched
 * through getCurrentState() at each draw, so a new state needs no new layout.
 */
#include "Zava/Graphics/GUI/Components/ButtonBase.h"

namespace Gui {

ButtonBase::ButtonBase(std::function<void()> onClick) : mOnClick(std::move(onClick)) {
    mBackground.setRoundedCorners(false);
    mHighlightFrame.setRoundedCorners(false);
}

std::string ButtonBase::className() const {
    return "ButtonBase";
}

void ButtonBase::pushTransform() {
    MouseOverWindow::pushTransform();
    const ButtonStyle::State& state = getCurrentState();
    mBackground.setBorder(state.borderWidth, 0);
    mBackground.setVisibleParts(state.backgroundShown, state.borderShown);
    mBackground.setColors(state.background, state.border);
    mBackground.setTextures(state.fillTexture, state.outlineTexture);
    mBackground.draw();
}

void ButtonBase::onClick([[maybe_unused]] PointerEvent& event) {
    if (mOnClick) {
        mOnClick();
    }
}

int ButtonBase::layout() {
    mBackground.setPosition(0, 0);
    mBackground.setSize(mWidth, mHeight);
    mBackground.setCornerRadii(mCornerRadius, mCornerRadius);
    mHighlightFrame.setPosition(0, 0);
    mHighlightFrame.setSize(mWidth, mHeight);
    mHighlightFrame.setCornerRadius(mCornerRadius);
    return MouseOverWindow::layout();
}

void ButtonBase::setCornerRadius(int pixels) {
    mCornerRadius = pixels;
    mBackground.setCornerRadii(pixels, pixels);
    mHighlightFrame.setCornerRadius(pixels);
}

void ButtonBase::setRoundCorners(bool rounded) {
    mBackground.setRoundedCorners(rounded);
    mHighlightFrame.setRoundedCorners(rounded);
}

// The result refers into the object getStyle() returns, so overrides must return a stored style,
// not a temporary.
const ButtonStyle::State& ButtonBase::getCurrentState() const {
    return getStyle().lookFor(mEnabled, isPressWithinClickTolerance(), isHighlighted(), mSelected);
}

void ButtonBase::drawHighlightFrame() {
    // The frame is hidden by default; a container has to call setHighlightFrameHidden(false) to
    // get one.
    if (!isVisible() || !isHighlighted() || mHighlightFrameHidden) {
        return;
    }
    const ButtonStyle::State& state = getCurrentState();
    // The base version is named because this class's own pushTransform() would paint the
    // background again, over the content already drawn.
    Window::pushTransform();
    mHighlightFrame.setFilled(false);
    mHighlightFrame.setColor(state.border);
    mHighlightFrame.setLineWidth(state.borderWidth);
    mHighlightFrame.draw();
    popTransform();
}

}  // namespace Gui
