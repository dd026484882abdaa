/*
 * Judges the age of weather products from their issue times and the limits configured for their
 * groups. loadIntervals() fills two maps, keyed by product group, with minutes; the two public age
 * checks share isPast() and differ only in the map they pass. Issue times come from the time
 * source, which has to be set first, or they read as 0 and count as past.
 */
#include "screens/map/WxProductTimeHelper.h"

#include "framework/config/ZavaXMLConfigManager.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/time/CurrentTime.h"
#include "weather/data/IWxDataManager.h"
#include "weather/products/BasicData.h"
#include "weather/records/WxProductCatalogue.h"

#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using zuz::modules::DRAW;

}  // namespace

void WxProductTimeHelper::loadIntervals() {
    // Without a configuration manager the maps stay as they were.
    if (const zuz::IZavaConfigManager* config = getAppConfigManager()) {
        loadIntervals(*config);
    }
}

void WxProductTimeHelper::loadIntervals(const zuz::IZavaConfigManager& config) {
    std::vector<WxProductSettings> products;
    config.readWxProducts(products);
    for (const WxProductSettings& product : products) {
        const std::int32_t group = WxProductCatalogue::getGroup(product.productId);
        // Sources 1 and 7 (D-ATIS, TAF) do not set the age of the airport weather.
        if (group >= WxProductCatalogue::unknownGroup || product.productId == 1 || product.productId == 7) {
            continue;
        }
        // Several products can share a group, and the last one read then sets its limits. An
        // interval of 0 means not configured and selects the default.
        mWarningMinutes[group] =
            product.expirationWarningInterval != 0 ? product.expirationWarningInterval : DEFAULT_WARNING_MINUTES;
        mValidityMinutes[group] = product.sampleValidity != 0 ? product.sampleValidity : DEFAULT_VALIDITY_MINUTES;
    }
}

// The result can be null, either without a source or when the source has no such product, so
// callers check it.
CBasicData* WxProductTimeHelper::getProduct(std::int32_t productId) const {
    return mTimeSource != nullptr ? mTimeSource->GetWxProduct(productId) : nullptr;
}

std::int64_t WxProductTimeHelper::getIssueTime(std::int32_t productId) const {
    CBasicData* product = getProduct(productId);
    return product != nullptr ? product->getCurrentIssueTime() : 0;
}

bool WxProductTimeHelper::isPastWarning(std::int64_t issueTime, std::int32_t group) const {
    return isPast(mWarningMinutes, issueTime, group);
}

bool WxProductTimeHelper::isPastValidity(std::int64_t issueTime, std::int32_t group) const {
    return isPast(mValidityMinutes, issueTime, group);
}

bool WxProductTimeHelper::isPast(const std::map<std::int32_t, std::int32_t>& minutes, std::int64_t issueTime,
                                 std::int32_t group) {
    if (issueTime == 0) {
        return true;
    }
    const auto found = minutes.find(group);
    if (found == minutes.end()) {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW,
                "Unknown product type " << WxProductCatalogue::getGroupDisplayName(group) << "in WxProductTimeHelper.");
        return false;
    }
    // The limit itself counts as past: with 720 minutes, an age of 43200 seconds is past and 43199
    // is not. Doubles keep the difference signed, so an issue time ahead of the clock gives a
    // negative age.
    const double age = static_cast<double>(currentTime()) - static_cast<double>(issueTime);
    return age >= static_cast<double>(found->second) * 60.0;
}

std::string WxProductTimeHelper::formatIssueTime(std::int64_t issueTime) {
    if (issueTime <= 0) {
        return NO_DATA;
    }
    const std::time_t time = static_cast<std::time_t>(issueTime);
    // Converted in UTC whatever the device's time zone: 3900 prints as 0105z. The five characters
    // and the terminator fit the buffer.
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[8];
    std::snprintf(text, sizeof text, "%02d%02dz", utc.tm_hour, utc.tm_min);
    return text;
}
