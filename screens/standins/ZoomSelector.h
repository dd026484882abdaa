#pragma once

#include "screens/standins/StandInPanel.h"

#include <string>

namespace Gui {

/// Stand-in. The slider of the map zoom level. A labelled panel until the real window is built.
class ZoomSelector : public StandInPanel {
public:
    ZoomSelector(double minimum, double maximum, double step);

    std::string className() const override;

    void rescale() override;
    int getPreferredLength() const;
    /// Below four button lengths the selector turns compact.
    void setLength(int length);
    int getLength() const { return mLength; }
    bool isCompact() const { return mCompact; }
    int getThickness() const;
    double getMinimum() const { return mMinimum; }
    double getMaximum() const { return mMaximum; }
    double getStep() const { return mStep; }
    void setValueFromRange(double value, [[maybe_unused]] bool notify) { mValue = value; }
    double getValue() const { return mValue; }

private:
    double mMinimum = 0.0;
    double mMaximum = 0.0;
    double mStep = 0.0;
    double mValue = 0.0;
    int mLength = 0;
    bool mCompact = false;
};

}  // namespace Gui
