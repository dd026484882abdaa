/*
 * Turns the configured validities and history intervals into a keep time for each download name.
 * historyLength decides for one product and returns 0 for no history; weatherHistoryLengths leaves
 * those products out.
 */
#include "Zava/Zava_Main/WeatherHistory.h"

#include "weather/records/WxProductCatalogue.h"

namespace {

constexpr std::int64_t SECONDS_PER_MINUTE = 60;

std::int64_t historyLength(const WxProductSettings& product, int observationHistorySeconds,
                           int forecastHistorySeconds) {
    const WPDSource::Type source = product.productId;
    if (WxProductCatalogue::isTextProduct(source)) {
        return product.sampleValidity >= 1 ? product.sampleValidity * SECONDS_PER_MINUTE + 1 : 0;
    }
    // With a negative observation interval an observation product falls through to the forecast
    // rule below.
    if (WxProductCatalogue::isObservationProduct(source) && observationHistorySeconds >= 0) {
        // The sample duration stands in for a missing validity: 3600 s of history and a 5 minute
        // sample give 3600 + 300 + 1 = 3901.
        const std::int32_t sampleMinutes = product.sampleValidity >= 1 ? product.sampleValidity : product.sampleDuration;
        return observationHistorySeconds + sampleMinutes * SECONDS_PER_MINUTE + 1;
    }
    return forecastHistorySeconds >= 0 ? std::int64_t{forecastHistorySeconds} + 1 : 0;
}

}  // namespace

std::map<std::string, std::int64_t> weatherHistoryLengths(const std::vector<WxProductSettings>& products,
                                                          int observationHistorySeconds, int forecastHistorySeconds) {
    std::map<std::string, std::int64_t> lengths;
    for (const WxProductSettings& product : products) {
        const std::int64_t length = historyLength(product, observationHistorySeconds, forecastHistorySeconds);
        if (length > 0) {
            // emplace leaves an existing key alone, which makes the first listed product count.
            lengths.emplace(WxProductCatalogue::getDownloadName(product.productId), length);
        }
    }
    return lengths;
}
