#pragma once

/// The weather products' on/off switches of the map, as the dispatcher's
/// profile handling reads and sets them without needing the map engine.
/// Product ids are the groups 0 to 13 (ProductId); GUI thread only.
class IMapProductControl {
public:
    virtual ~IMapProductControl() = default;
    /// Whether the product is shown; ids 12, 13 and unknown ids read as off.
    virtual bool GetProductState(unsigned id) const = 0;
    /// Switches the product on or off on the map.
    virtual void setProductState(unsigned id, bool on) = 0;
};
