/*
 * Ignores activation and answers every connection query and send with a constant false, so no call
 * order matters.
 */
#include "messaging/acars/STAPACARSService.h"

namespace zuz {

void STAPACARSService::activate(const ServiceProperties& properties) {
    (void)properties;
}

void STAPACARSService::deactivate() {}

bool STAPACARSService::isConnected() {
    return false;
}

bool STAPACARSService::sendText(const std::string& text) {
    (void)text;
    return false;
}

}  // namespace zuz
