#pragma once

#include "messaging/api/ApExport.h"

#include <string>

namespace zuz::com {

/// The hexadecimal fields of the ACARS message text.
class AP_EXPORT AcarsHelper {
public:
    /// Upper-case hexadecimal, zero-padded to at least `width` digits.
    static std::string convertToHexString(unsigned value, unsigned width);
    /// True for a non-empty text of hexadecimal digits only whose value fits a
    /// signed 32-bit number; `value` is left alone otherwise.
    static bool convertFromHexString(const std::string& text, int& value);
};

}  // namespace zuz::com
