#pragma once

#include "screens/standins/LegendSubWindow.h"

#include <string>

namespace Gui {

/// Stand-in. The nowcasting legend. A labelled panel until the real window is built.
class CbNowcastLegend : public LegendSubWindow {
public:
    CbNowcastLegend();

    std::string className() const override;

    void set(bool flag, int first, int second);
    bool getFlag() const { return mFlag; }
    int getFirst() const { return mFirst; }
    int getSecond() const { return mSecond; }

private:
    bool mFlag = false;
    int mFirst = 0;
    int mSecond = 0;
};

}  // namespace Gui
