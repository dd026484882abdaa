#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"

#include <string>

namespace zuz::com {

/// The property file of the AMQP adapter.
inline constexpr const char* AMQP_ADAPTER_PROPERTY_FILE = "zuz__com__AmqpComAdapter.json";

/// Reads a service's property file: the user's copy in the user-data folder when
/// there is one (only it holds the credentials), else the shipped default under
/// "configurations" in the resources folder. False when neither can be read.
bool readServicePropertyFile(const std::string& fileName, ServiceProperties& props);

}  // namespace zuz::com
