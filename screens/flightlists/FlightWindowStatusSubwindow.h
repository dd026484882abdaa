#pragma once

#include "Zava/Graphics/GUI/Components/Window.h"
#include "screens/flightlists/EfbStatusLine.h"

#include <string>
#include <vector>

namespace Gui {

/// The lines of the EFB on display: labels on the left, values in a column
/// that fits "MMMM, MMMM,", then the issue times under "Weather Products:".
class FlightWindowStatusSubwindow : public Window {
public:
    static constexpr const char* WEATHER_TITLE = "Weather Products:";
    static constexpr const char* VALUE_COLUMN_TEXT = "MMMM, MMMM,";
    /// As the card body's rows.
    static constexpr double TEXT_MM = 3.544;

    FlightWindowStatusSubwindow();
    ~FlightWindowStatusSubwindow() override;

    std::string className() const override;
    void rescale() override;
    void drawSelf() override;

    void setLines(std::vector<EfbStatusLine> status, std::vector<EfbStatusLine> weather);
    int getPreferredHeight() const;
    const std::vector<EfbStatusLine>& getStatusLines() const { return mStatusLines; }
    const std::vector<EfbStatusLine>& getWeatherLines() const { return mWeatherLines; }
    static const Color& colourOf(int code);

private:
    std::vector<EfbStatusLine> mStatusLines;
    std::vector<EfbStatusLine> mWeatherLines;
};

}  // namespace Gui
