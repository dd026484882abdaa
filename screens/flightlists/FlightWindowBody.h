#pragma once

#include "Zava/Graphics/Drawer/BorderedRoundedRect.h"
#include "Zava/Graphics/GUI/Components/Separator.h"
#include "Zava/Graphics/GUI/Components/TextButton.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "messaging/payloads/FlightRecords.h"
#include "screens/flightlists/FlightData.h"
#include "screens/flightlists/FlightWindowStatus.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class WxProductTimeHelper;

namespace preflight {
class IPreflightBriefingManager;
}

namespace Gui {

/// The details of an expanded flight card: schedule, registration, briefing
/// (with the "Open" button), last position and the dispatched-EFB panel. The
/// age of the position is refreshed every 30 s of frame time.
class FlightWindowBody : public Window {
public:
    /// label, middle column, value column.
    struct Row {
        bool operator==(const Row&) const = default;
        std::string label;
        std::string middle;
        std::string value;
    };

    static constexpr int ROW_COUNT = 13;
    static constexpr int BRIEFING_ROW = 3;
    static constexpr double BUTTON_HEIGHT_MM = 8.18;
    static constexpr double MINUTES_REFRESH_SECONDS = 30.0;
    static constexpr const char* NOT_AVAILABLE = "N/A";

    /// Where the "Open" button finds the stored briefings; none while the services are not up.
    using BriefingSource = std::function<preflight::IPreflightBriefingManager*()>;

    FlightWindowBody(const std::string& flightKey, const WxProductTimeHelper* timeHelper);
    ~FlightWindowBody() override;

    std::string className() const override;
    void update(double seconds) override;
    void rescale() override;
    void childChangedSize(Window* child) override;
    void drawSelf() override;
    int layout() override;

    void setFlight(const FlightData& data);
    /// Tells the card that the body's height may have changed.
    void informParentWindowSizeChanged();
    /// 0 while the body has no width.
    int getPreferredHeight() const;

    /// As the user's click on "Open" does.
    void openBriefing();
    /// The default reads the process-wide services.
    void setBriefingSource(BriefingSource source) { mBriefingSource = std::move(source); }

    const Row& getRow(int row) const { return mRows.at(row); }
    /// "FL350" for 35240 ft; "FL N/A" for 0 or less.
    static std::string flightLevelText(std::int32_t altitudeFeet);
    TextButton& getOpenButton() { return mOpenButton; }
    FlightWindowStatus& getStatus() { return mStatus; }

private:
    void resetRows();
    void refreshMinutes();
    int rowHeight(int row) const;
    bool rowShown(int row) const;
    int labelWidth() const;
    int valueWidth() const;
    /// The briefing document, when the path names a regular file inside the briefing folder.
    static bool isStoredDocument(const std::string& path, const std::string& folder);

    std::map<int, Row> mRows;
    zuz::com::UniqueFlight mUniqueFlight;
    double mSecondsSinceRefresh = 0.0;
    BorderedRoundedRect mBackground;
    Separator mSeparators[3];
    FlightWindowStatus mStatus;
    TextButton mOpenButton;
    int mInset = 0;
    bool mPredicted = false;
    std::int64_t mPositionTime = 0;
    std::int64_t mBriefingTime = 0;
    int mLabelX = 0;
    int mMiddleX = 0;
    int mValueX = 0;
    BriefingSource mBriefingSource;
};

}  // namespace Gui
