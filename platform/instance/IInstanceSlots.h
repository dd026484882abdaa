#pragma once

#include <memory>
#include <string>

/// A slot held by this process; dropping it frees the slot.
class IInstanceSlot {
public:
    virtual ~IInstanceSlot() = default;
};

/// Per-computer named markers: a name can be held by one holder at a time, and
/// a holder that ends (or dies) frees it.
class IInstanceSlots {
public:
    virtual ~IInstanceSlots() = default;
    /// The slot, or null when someone already holds the name.
    virtual std::unique_ptr<IInstanceSlot> tryTake(const std::string& name) = 0;
};
