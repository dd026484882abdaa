#pragma once

#include "navdata/airac/AiracValidity.h"

#include <string>

namespace nav {

/// Metadata of navigation database files.
class IDatabaseUtility {
public:
    virtual ~IDatabaseUtility() = default;
    /// "at" or "ba".
    virtual std::string getDatabaseType(const std::string& path) = 0;
    virtual AiracValidity getValidity(const std::string& path) = 0;
};

}  // namespace nav
