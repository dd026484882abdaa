#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/GUI/Components/ButtonStyle.h"
#include "Zava/Graphics/GUI/Components/MouseOverWindow.h"

#include <functional>

namespace Gui {

/// A clickable widget: draws a framed background in the look of its current
/// state under everything else it draws, and runs its click callback on a click.
class ButtonBase : public MouseOverWindow {
public:
    explicit ButtonBase(std::function<void()> onClick);

    std::string className() const override;
    /// The window's transform, then the background in the current look.
    void pushTransform() override;
    void onClick(PointerEvent& event) override;
    /// Sizes both frames to the button.
    int layout() override;

    virtual const ButtonStyle& getStyle() const = 0;

    void setOnClick(std::function<void()> onClick) { mOnClick = std::move(onClick); }
    void setSelected(bool selected) { mSelected = selected; }
    bool isSelected() const { return mSelected; }
    /// Of both frames, in pixels.
    void setCornerRadius(int pixels);
    /// All four corners of both frames; square by default.
    void setRoundCorners(bool rounded);
    void setHighlightFrameHidden(bool hidden) { mHighlightFrameHidden = hidden; }
    /// The look that applies now (ButtonStyle::lookFor).
    const ButtonStyle::State& getCurrentState() const;
    /// For containers, after their children: outlines the button in the
    /// current look when it is visible, highlighted and the frame not hidden.
    void drawHighlightFrame();

protected:
    std::function<void()> mOnClick;
    BorderedRoundedRect mBackground;
    int mCornerRadius = 0;
    bool mSelected = false;
    bool mHighlightFrameHidden = true;
    RoundedRect mHighlightFrame;
};

}  // namespace Gui
