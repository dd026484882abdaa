#pragma once

#include "Zava/Graphics/GUI/Components/IconButton.h"
#include "Zava/Graphics/GUI/Components/LabelText.h"
#include "Zava/Map/services/AirportInfo.h"
#include "screens/floating/MetarBaseSubWindow.h"
#include "screens/floating/MetarLegendWindow.h"

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

namespace Gui {

/// The METAR tab of the airport weather window: one of the airport's reports at
/// a time, paged with older/newer, over the flight-category and sky-cover key.
/// A record may come from any thread; the GUI thread takes it over at layout.
class MetarInfoTab : public MetarBaseSubWindow {
public:
    static constexpr const char* MARKER = "#METAR#";

    MetarInfoTab();

    std::string className() const override;
    int layout() override;
    void drawSelf() override;
    int heightForWidth(int width) override;

    /// Any thread.
    void setAirportInfo(const AirportInfo& info);
    /// Any thread.
    std::string getAirportCode();

    const std::vector<std::string>& getReports() const { return mReports; }
    int getCurrentIndex() const { return mCurrentIndex; }
    /// The report drawn now: "Not available" without reports.
    std::string currentReport() const;
    const LabelText& getTitle() const { return mTitle; }
    IconButton& getOlderButton() { return mOlderButton; }
    IconButton& getNewerButton() { return mNewerButton; }
    MetarLegendWindow& getLegend() { return mLegend; }

private:
    void applyPendingRecord();
    void showReport(int index);
    void updateTitleAndButtons();
    int reportHeight(int width) const;
    int buttonSize() const;

    AirportInfo mInfo;
    std::vector<std::string> mReports;
    int mCurrentIndex = 0;
    LabelText mTitle;
    std::mutex mMutex;
    std::atomic<bool> mPending{false};
    int mTextX = 0;
    int mTextY = 0;
    IconButton mOlderButton;
    IconButton mNewerButton;
    MetarLegendWindow mLegend;
};

}  // namespace Gui
