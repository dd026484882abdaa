#pragma once

#include "Zava/Graphics/Drawer/Symbol.h"
#include "Zava/Map/Layers/Layer.h"
#include "flightplan/geodesy/LatLon.h"

#include <functional>

/// The own aircraft: a symbol at the own position, turned to the direction of
/// travel between the last two distinct fixes, so a stationary aircraft keeps
/// its last heading.
class LayerOwnship : public Layer {
public:
    using GetOwnPosition = std::function<void(LatLon& position)>;

    LayerOwnship(std::string name, GetOwnPosition getOwnPosition);

    void draw(const LatLonBox& visible, const MapViewport& viewport) override;
    bool reportsChanges() const override { return true; }
    /// Polls the own position.
    void update(double seconds) override;
    void invalidate(int left, int right, int top, int bottom) override;
    void setZoom(double zoom) override;
    void onMoveStart() override;

    double getHeading() const { return mHeading; }
    const LatLon& getPosition() const { return mPosition; }
    const Zava::Symbol& getSymbol() const { return mSymbol; }
    bool isDirty() const { return mDirty; }

private:
    bool mDirty = false;
    double mHeading = 0.0;
    LatLon mPosition;
    GetOwnPosition mGetOwnPosition;
    Zava::Symbol mSymbol;
};
