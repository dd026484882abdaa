#pragma once

#include "screens/standins/StandInDialog.h"

#include <string>

namespace Gui {

/// Stand-in. The preflight briefing dialog. A labelled panel until the real window is built.
class PreflightDialog : public StandInDialog {
public:
    PreflightDialog();

    std::string className() const override;

    void refreshCurrentTab() { ++mRefreshes; }
    int getRefreshCount() const { return mRefreshes; }

private:
    int mRefreshes = 0;
};

}  // namespace Gui
