#pragma once

#include "Zava/Graphics/GUI/Components/IconButton.h"
#include "screens/timebar/TimeSliderWindow.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace Gui {

/// The observation slider: grid points every 5 minutes over the last three
/// hours, point 36 being now, one hour more into the future while extended
/// (nowcast). It follows the newest point with data and plays the points
/// with data as a loop of about three seconds.
class ObservationsSliderWindow : public TimeSliderWindow {
public:
    static constexpr int NOW_POINT = 36;
    static constexpr int EXTENDED_COUNT = 48;
    static constexpr std::int64_t STEP_SECONDS = 300;

    using DataQuery = std::function<bool(std::int64_t time)>;

    ObservationsSliderWindow();

    std::string className() const override;
    ~ObservationsSliderWindow() override;
    void update(double seconds) override;
    void onClick(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
    int layout() override;

    /// Refuses an index above the newest point with data.
    void selectInterval(int index, bool force) override;
    void setMode(int mode) override;
    int intervalCount() const override { return mExtended ? EXTENDED_COUNT : NOW_POINT; }
    void updateControls() override;
    bool showsSelection() const override;
    void drawTicks() override;
    void shiftBy(int minutes) override;
    std::int64_t alignTime(std::int64_t time) const override;
    std::string tickLabel(int index) const override;
    std::string selectionLabel(int index) const override { return tickLabel(index); }
    void configureThumb(RoundedRect& thumb) override;
    Color thumbColour() const override;
    Color getIntervalColor(int index) const override;

    void setExtended(bool extended);
    bool isExtended() const { return mExtended; }
    void setDataQuery(DataQuery query) { mDataQuery = std::move(query); }
    /// Recomputes which points have data when forced or when the product signature changed.
    void updateValidity(int signature, bool force);
    bool hasDataAt(int point) const;
    /// Now for a negative index.
    std::int64_t pointTime(int index) const;
    /// The clock's time at now, which the map is told again each minute: a frame stored after the last 5-minute
    /// point is valid then, not at the point.
    std::int64_t selectedTime() const;
    bool isPlaying() const { return mPlaying; }
    int latestValid() const { return mLatestValid; }
    /// False when no loop ran; otherwise stops it, with returnToLatest at the newest point (at most 36).
    bool stopPlayback(bool returnToLatest);
    /// Stops a loop and selects the newest point (at most 36).
    void goToLatest();
    IconButton& getPlayButton() { return mPlayButton; }
    IconButton& getStopButton() { return mStopButton; }

private:
    void play();
    /// Ends the loop: buttons back, and the newest point (at most 36) selected.
    void endLoop();
    void swapButtonsBack();
    void computeValidity();
    int newestValidPoint() const;
    void playbackStep(int latest, double seconds);
    /// At now, reports the clock's time again when its minute turned (gridBefore: the grid before this frame).
    void followClockAtNow(std::int64_t gridBefore);

    DataQuery mDataQuery;
    std::vector<bool> mValidPoints;
    IconButton mPlayButton;
    IconButton mStopButton;
    bool mControlsDisabled = true;
    float mStepSeconds = 3.0f / NOW_POINT;
    double mStepElapsed = 0.0;
    double mEndPauseLeft = 1.0;
    bool mPlaying = false;
    int mLatestValid = 0;
    bool mExtended = false;
    int mProductSignature = 0;
    std::int64_t mClockMinute = 0;
};

}  // namespace Gui
