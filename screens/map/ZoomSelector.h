#pragma once

#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/GUI/Components/IconButton.h"
#include "Zava/Graphics/GUI/Components/SliderBase.h"

#include <string>

namespace Gui {

/// The map's vertical zoom control: a plus button on top, a minus button
/// below and a track with a disc between them; the value is the zoom level
/// 0 .. 12, and every change made here is handed to the application. Without
/// room for the track it shrinks to the two buttons.
class ZoomSelector : public SliderBase {
public:
    ZoomSelector(double minimum, double maximum, double step);

    std::string className() const override;
    ~ZoomSelector() override;
    void mouseDrag(PointerEvent& event) override;
    void mouseUp(PointerEvent& event) override;
    void drawSelf() override;
    int layout() override;

    void setAvailableHeight(int height);
    int preferredHeight() const { return mAvailableHeight; }
    int maximumHeight() const;
    int selectorWidth() const;
    bool isCompact() const { return mCompact; }
    /// Window y of the thumb's top edge at the current position.
    int thumbTop() const;
    int thumbSize() const { return mThumbSize; }
    IconButton& getUpButton() { return mUpButton; }
    IconButton& getDownButton() { return mDownButton; }

private:
    void stepBy(double direction, int usageEvent);

    IconButton mUpButton;
    IconButton mDownButton;
    RoundedRect mBackground;
    RoundedRect mTrack;
    RoundedRect mThumb;
    int mTrackLength = 0;
    int mThumbSize = 0;
    int mThumbX = 0;
    int mButtonSize = 0;
    bool mCompact = false;
    int mAvailableHeight = 0;
    bool mDragged = false;
};

}  // namespace Gui
