#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"

#include <string>

namespace zuz {

/// The aircraft's ACARS link as the ACARS adapter uses it. The outcome of each
/// text comes back later as the notification "SEND_ACARS_MSG_STATUS" ("ACK"
/// for success), and every received text as "RCVD_ACARS_MSG".
class IACARSService {
public:
    virtual ~IACARSService() = default;
    virtual void activate(const ServiceProperties& properties) = 0;
    virtual void deactivate() = 0;
    /// Whether texts can be sent now.
    virtual bool isConnected() = 0;
    /// Hands one fragment text to the link; false when the link refused it.
    virtual bool sendText(const std::string& text) = 0;
};

}  // namespace zuz
