#pragma once

#include "Zava/Map/Base/AnimationDuration.h"

class IProfileScroll;

/// Scrolls the vertical profile from one offset to another, in whole pixels.
class AnimationVPMove : public AnimationDuration {
public:
    AnimationVPMove(double from, double to, IProfileScroll& profile);

protected:
    void apply(double progress) override;

private:
    double mFrom;
    double mTo;
    IProfileScroll& mProfile;
};
