#pragma once

#include <string>

/// What the controller's connection management asks of the services: the
/// transport in use and the switch between transports, the customization
/// switch that allows ACARS at all, and the services' start-up table.
class IConnectionServices {
public:
    virtual ~IConnectionServices() = default;

    /// The customization's "connection.acars.enabled".
    virtual bool isAcarsFeatureEnabled() = 0;
    /// 0 AMQP, 1 ACARS, 2 AirbusClass2.
    virtual int getComAdapterType() = 0;
    /// True when the transport of this type is in use afterwards; throws
    /// std::runtime_error for a type this build refuses, and zuz::ConfigurationError
    /// for a property file of the transport that cannot be used (the transport in
    /// use then stays).
    virtual bool setComAdapterType(int type) = 0;
    virtual bool isAcarsAdapter() = 0;
    virtual bool findStartupValue(const std::string& key, std::string& value) = 0;
    /// The ground service's address as configured ("host:port"); empty when not known.
    virtual std::string brokerAddress() { return {}; }
};

/// The process-wide services' answers, or the replacement set last. Without
/// services the AMQP transport counts as in use and no switch succeeds.
IConnectionServices& connectionServices();
/// Replaces the answers until called again with nullptr (tests).
void replaceConnectionServices(IConnectionServices* replacement);
