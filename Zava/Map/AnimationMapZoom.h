#pragma once

#include "Zava/Map/Base/AnimationDuration.h"

class ApplicationDelegate;

/// Changes the map's zoom through the application controller, so that the map
/// and the vertical profile zoom together about the map centre.
class AnimationMapZoom : public AnimationDuration {
public:
    AnimationMapZoom(double from, double to, ApplicationDelegate& controller);

protected:
    /// Neither refreshes the layers nor moves the zoom slider.
    void apply(double progress) override;

private:
    double mFrom;
    double mTo;
    ApplicationDelegate& mController;
};
