#pragma once

#include <string>

namespace zuz::com {

/// "YYYYMMDDThhmmss_" and a run-wide counter in lower-case hex, at least four
/// digits; the first id of a run ends in _0001.
std::string newCorrelationId();

}  // namespace zuz::com
