#pragma once

#include "weather/text/TextData.h"
#include "weather/text/TextProductInfo.h"

#include <list>
#include <string>
#include <vector>

/// Aircraft observed near the convective cells, as the descriptor files of the ConRad tiles
/// report them: one map record per tail and report time.
class RadarArpts final : public TextData {
public:
    static constexpr WPDSource::Type kSourceType = 17;
    /// Reports are shown for this long before the selected time.
    static constexpr std::int64_t kRecentSeconds = 300;
    /// Reports older than this before the selected time are dropped when flights are collected.
    static constexpr std::int64_t kKeepSeconds = 10800;

    explicit RadarArpts(Zava::IWxDescriptorManager* descriptorManager);
    ~RadarArpts() override;

    void ProcessDataFile(const std::string& path) override;
    void setTime(std::int64_t time) override;

    /// Reads one aircraft descriptor; false (logged) when a required member is missing or mistyped.
    static bool parseAircraft(const std::string& text, TextProductInfo& record);
    /// Appends the reports of the five minutes before the selected time; drops the stale ones.
    void collectRecentFlights(std::vector<TextProductInfo>& records);
    std::size_t size();

private:
    std::list<TextProductInfo> mAircraft;
};

/// Fixed notation with six decimals, in the number format of the global locale.
std::string doubleToFixedString(double value);
