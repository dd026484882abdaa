#pragma once

#include "Zava/Graphics/Drawer/Symbols/TextProductSymbol.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

/// A group symbol standing for colliding text-product symbols of one layer,
/// with its member items (the symbol may reorder them for drawing).
struct TextProductGroup {
    std::unique_ptr<Zava::TextProductSymbol> symbol;
    std::vector<std::int32_t> members;
};

/// The registration of one text-product layer in a declutter index; the layer
/// keeps the vectors alive while registered.
struct DeclutterTextClient {
    bool enabled = false;
    /// Input: one symbol per item.
    const std::vector<Zava::TextProductSymbol*>* symbols = nullptr;
    /// Output: items shown with their own symbol.
    std::vector<std::int32_t>* visibleSingles = nullptr;
    /// Output: the groups of this pass.
    std::vector<TextProductGroup>* groups = nullptr;
    /// A new symbol for a group of these members.
    std::function<std::unique_ptr<Zava::TextProductSymbol>(const std::vector<std::int32_t>& members)> makeGroupSymbol;
};
