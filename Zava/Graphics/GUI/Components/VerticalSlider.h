#pragma once

#include "Zava/Graphics/GUI/Components/SliderBase.h"

namespace Gui {

/// The vertical slider with a thumb as long as the visible share of the content,
/// dragged by the thumb or by the content under the grab area. After an end was
/// overshot the drag re-anchors, so the thumb follows as soon as the pointer turns.
class VerticalSlider : public SliderBase {
public:
    static constexpr double MIN_THUMB_MM = 4.09;

    VerticalSlider(double minimum, double maximum, double step);

    std::string className() const override;
    void mouseDown(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
    void drawSelf() override;
    int layout() override;

    /// A press that counts as inside (thumb or grab area) is held.
    bool isPressed() const { return mPressedInside; }
    int getThumbLength() const { return mThumbLength; }
    int getThumbWidth() const { return mThumbWidth; }
    int getTrackLength() const { return mTrackLength; }
    /// Top edge of the thumb in the slider's frame.
    int getThumbTop() const;

private:
    void reanchor(const PointerEvent& event, double position);

    BorderedRoundedRect mThumb;
    int mThumbWidth = 0;
    int mTrackLength = 0;
    int mThumbLength = 0;
    double mLastTravel = 0.0;
};

}  // namespace Gui
