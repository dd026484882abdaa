/*
 * Maps the cause for which the broker did not take a weather request to one of four notice texts
 * and recognises those same four, so a text added to the mapping must also join the check.
 */
#include "messaging/efb/WeatherWaitTexts.h"

#include "messaging/com/RequestFailure.h"
#include "messaging/efb/IEfbClient.h"

namespace zuz::com {

std::string refusedWeatherText(const std::string& cause) {
    if (cause == kBrokerRefusedIt) {
        return IEfbClient::kRefusingText;
    }
    if (cause == kNotConfirmedInTime) {
        return IEfbClient::kNotConfirmingText;
    }
    if (cause == kNotPublished) {
        return IEfbClient::kNotGoingOutText;
    }
    // Any cause not matched above, known or not, counts as no answer.
    return IEfbClient::kNotAnsweringText;
}

bool isRefusedWeatherText(const std::string& text) {
    return text == IEfbClient::kNotAnsweringText || text == IEfbClient::kRefusingText ||
           text == IEfbClient::kNotConfirmingText || text == IEfbClient::kNotGoingOutText;
}

}  // namespace zuz::com
