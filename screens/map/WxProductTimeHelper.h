#pragma once

#include <cstdint>
#include <map>
#include <string>

class CBasicData;
class IWxDataManager;

namespace zuz {
class IZavaConfigManager;
}

/// Answers for one window how recent a weather product is: its issue time, whether
/// it has reached its warning age or outlived its validity (ages per product group
/// from the application state), and the issue time as the windows print it.
class WxProductTimeHelper {
public:
    static constexpr std::int32_t DEFAULT_WARNING_MINUTES = 720;
    static constexpr std::int32_t DEFAULT_VALIDITY_MINUTES = 1440;
    static constexpr const char* NO_DATA = "No Data";

    void setTimeSource(IWxDataManager* source) { mTimeSource = source; }

    /// Reads the ages from the application state ("WxProducts").
    void loadIntervals();
    void loadIntervals(const zuz::IZavaConfigManager& config);

    /// Seconds since 1970, 0 without a time source or data.
    std::int64_t getIssueTime(std::int32_t productId) const;
    CBasicData* getProduct(std::int32_t productId) const;
    /// An issue time of 0 counts as past; a group without an age is logged and never past.
    bool isPastWarning(std::int64_t issueTime, std::int32_t group) const;
    bool isPastValidity(std::int64_t issueTime, std::int32_t group) const;
    /// "hhmmz" in UTC, or "No Data" for a time of 0 or less.
    static std::string formatIssueTime(std::int64_t issueTime);

private:
    static bool isPast(const std::map<std::int32_t, std::int32_t>& minutes, std::int64_t issueTime,
                       std::int32_t group);

    IWxDataManager* mTimeSource = nullptr;
    std::map<std::int32_t, std::int32_t> mWarningMinutes;
    std::map<std::int32_t, std::int32_t> mValidityMinutes;
};
