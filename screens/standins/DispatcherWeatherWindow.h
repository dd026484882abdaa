#pragma once

#include "screens/standins/StandInPanel.h"

#include <string>

class DispatcherController;

class IWxDataManager;

namespace Gui {

/// Stand-in. The dispatcher's weather panel on the right. A labelled panel until the real window is built.
class DispatcherWeatherWindow : public StandInPanel {
public:
    explicit DispatcherWeatherWindow(DispatcherController* controller);

    std::string className() const override;

    /// Where the product issue times come from.
    void setTimeSource(IWxDataManager* source) { mTimeSource = source; }
    IWxDataManager* getTimeSource() const { return mTimeSource; }

    Size getPreferredSize() const;
    DispatcherController* getController() const { return mController; }
    /// One product's issue time changed.
    void issueTimeChanged(int productId) { mLastIssueTimeChange = productId; }
    int getLastIssueTimeChange() const { return mLastIssueTimeChange; }

private:
    DispatcherController* mController = nullptr;
    IWxDataManager* mTimeSource = nullptr;
    int mLastIssueTimeChange = -1;
};

}  // namespace Gui
