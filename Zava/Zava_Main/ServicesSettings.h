#pragma once

#include <string>

/// The start-up record that the application object gives to Services::Init.
struct ServicesSettings {
    /// The client working folder; the AIRAC data manager's "clientPath".
    std::string clientFolder;
    /// The preflight-briefing manager's "Path".
    std::string preflightBriefingFolder;
    /// When false, the ground connection (client version, AMQP adapter,
    /// stand-alone ACARS service) is neither activated nor deactivated and the
    /// adapter type cannot be changed.
    bool groundServicesEnabled = false;
};
