#pragma once

#include "framework/config/IConfigManager.h"
#include "framework/config/WxProductSettings.h"

#include <vector>

namespace zuz {

/// The application-state settings: the generic typed settings plus the weather product table.
class IZavaConfigManager : public IConfigManager {
public:
    /// Appends the products of the table; true when at least one was appended.
    virtual bool readWxProducts(std::vector<WxProductSettings>& products) const = 0;
    /// Updates matching table rows and appends the others; does not save.
    virtual bool writeWxProducts(const std::vector<WxProductSettings>& products) = 0;
    virtual void writeDefaults() = 0;
    virtual void writeDefaultProducts() = 0;
};

}  // namespace zuz
