#pragma once

#include "screens/standins/StandInDialog.h"

#include <string>

namespace Gui {

/// Stand-in. The notice that a flight plan is loading. A labelled panel until the real window is built.
class LoadInProgressDialog : public StandInDialog {
public:
    LoadInProgressDialog();

    std::string className() const override;

    void setCancelButtonId(int identifier) { mCancelId = identifier; }
    int getCancelButtonId() const { return mCancelId; }

private:
    int mCancelId = -1;
};

}  // namespace Gui
