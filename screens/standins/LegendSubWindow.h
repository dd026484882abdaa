#pragma once

#include "screens/standins/StandInPanel.h"

#include <cstdint>
#include <string>

namespace Gui {

/// Stand-in. The base of the product legends. A labelled panel until the real window is built.
class LegendSubWindow : public StandInPanel {
public:
    explicit LegendSubWindow(double heightMm);

    std::string className() const override;

    /// The variant whose rows are highlighted.
    virtual void setVariant(std::uint8_t variant) { mVariant = variant; }
    std::uint8_t getVariant() const { return mVariant; }

private:
    std::uint8_t mVariant = 0;
};

}  // namespace Gui
