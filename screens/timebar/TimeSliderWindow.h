#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Graphics/Drawer/RoundedRect.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Gui {

/// The base of the time bar's two sliders: a bar of intervals on a time grid
/// aligned to the clock, ticks and scale labels, a thumb with the label of the
/// selected interval, and the pointer input that selects. The grid follows
/// currentTime at every frame; a selection is told to the interval callback.
class TimeSliderWindow : public Window {
public:
    static constexpr int ACTIVE = 0;
    static constexpr int INACTIVE = 1;
    static constexpr int FIXED = 2;

    using IntervalCallback = std::function<void(TimeSliderWindow&)>;

    TimeSliderWindow();

    std::string className() const override;
    ~TimeSliderWindow() override;
    void update(double seconds) override;
    void rescale() override;
    void mouseDown(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
    void onClick(PointerEvent& event) override;
    void drawSelf() override;
    int layout() override;

    virtual void selectInterval(int index, bool force);
    virtual void setMode(int mode);
    virtual int intervalCount() const = 0;
    virtual void updateControls() {}
    virtual bool showsSelection() const;
    virtual void drawTicks();
    virtual void drawSelectionLabel() {}
    virtual void shiftBy(int minutes) = 0;
    virtual std::int64_t alignTime(std::int64_t time) const = 0;
    virtual std::string tickLabel(int index) const = 0;
    virtual std::string selectionLabel(int index) const = 0;
    virtual void configureThumb(RoundedRect& thumb) = 0;
    virtual Color thumbColour() const = 0;
    virtual Color getIntervalColor(int index) const;
    virtual std::int64_t alignedNow() const;

    int currentInterval() const { return mCurrentInterval; }
    int getMode() const { return mMode; }
    void setIntervalCallback(IntervalCallback callback) { mIntervalCallback = std::move(callback); }
    int preferredHeight() const;
    void setTicksOnBothSides(bool both) { mTicksOnBothSides = both; }
    std::int64_t baseTime() const { return mBaseTime; }
    /// Screen x of a grid position on the bar, as of the last drawn frame.
    int screenXOf(double position) const;

protected:
    /// A box of screen pixels.
    struct LabelBox {
        double left = 0.0;
        double right = 0.0;
        double bottom = 0.0;
        double top = 0.0;
    };

    /// Prints the label centred over the grid position unless it overlaps a label placed before.
    void placeLabel(double position, const std::string& text);
    /// The grid index under a screen x; negative left of the bar.
    int indexAt(int screenX) const;
    void placeThumb();
    /// A drag or click step: the index under the pointer becomes the selection.
    void selectAt(int screenX);
    void drawLines(const std::vector<float>& vertices, float width, const Color& colour) const;

    int mCurrentInterval = 0;
    int mIntervalCount = 0;
    double mIntervalWidth = 0.0;
    int mBarLeft = 0;
    int mBarY = 0;
    int mBarLength = 0;
    int mTickLength = 0;
    double mArrowSize = 0.0;
    double mThumbOffset = 0.0;
    int mLeftReserve = 0;
    int mThumbSize = 0;
    bool mSingleColourBar = false;
    std::int64_t mBaseTime = 0;
    std::int64_t mLastAlignedNow = 0;
    int mMode = ACTIVE;
    BorderedRoundedRect mFrame;
    IntervalCallback mIntervalCallback;
    RoundedRect mThumb;
    int mThumbWidth = 0;
    LabelBox mSelectionLabelBox;
    bool mHasSelectionLabel = false;
    Color mTickColour;
    Color mNowColour;
    std::vector<LabelBox> mLabelBoxes;
    bool mTicksOnBothSides = true;

private:
    void measure();
};

}  // namespace Gui
