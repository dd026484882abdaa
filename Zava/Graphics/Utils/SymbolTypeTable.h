#pragma once

#include "Zava/Graphics/Drawer/Symbol.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

/// Maps the numeric symbol types of text-product symbols (weather phenomena,
/// icing and turbulence intensities, ConRad icons) to their image names and images.
class SymbolTypeTable {
public:
    static SymbolTypeTable& instance();
    static void destroyInstance();

    /// The type's image name without ".png"; an unknown type is added with an empty name.
    std::string getImageName(std::int32_t type);
    /// A symbol of every type's registry image, in ascending type order.
    const std::map<std::int32_t, Zava::Symbol>& getSymbols();
    void buildNames();

private:
    void buildSymbols();

    bool namesBuilt = false;
    bool symbolsBuilt = false;
    std::map<std::int32_t, Zava::Symbol> symbols;
    std::map<std::int32_t, std::string> names;
};
