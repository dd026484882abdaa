#pragma once

#include "screens/timebar/TimeSliderWindow.h"

#include <bitset>
#include <cstdint>
#include <string>

namespace Gui {

/// The forecast slider: eight 3-hour intervals on the hh:30 grid (01:30,
/// 04:30, ... UTC) starting with the one that holds now; each interval is
/// marked valid while a shown forecast product has data for it.
class ForecastsSliderWindow : public TimeSliderWindow {
public:
    static constexpr int INTERVAL_COUNT = 8;
    static constexpr std::int64_t INTERVAL_SECONDS = 10800;

    ForecastsSliderWindow();

    std::string className() const override;
    ~ForecastsSliderWindow() override;
    void update(double seconds) override;

    void setMode(int mode) override;
    int intervalCount() const override { return INTERVAL_COUNT; }
    void shiftBy(int minutes) override;
    std::int64_t alignTime(std::int64_t time) const override;
    std::string tickLabel(int index) const override;
    std::string selectionLabel(int index) const override;
    void configureThumb(RoundedRect& thumb) override;
    Color thumbColour() const override;
    Color getIntervalColor(int index) const override;
    void drawSelectionLabel() override;

    /// Throws LoggedException for an index outside 0 .. 7 and then changes nothing.
    void setIntervalValid(int index, bool valid);
    bool isIntervalValid(int index) const;
    /// The middle of the interval.
    std::int64_t intervalTime(int index) const;
    std::int64_t selectedTime() const { return intervalTime(mCurrentInterval); }

private:
    std::bitset<INTERVAL_COUNT> mValidIntervals;
};

}  // namespace Gui
