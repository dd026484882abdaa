#pragma once

#include "screens/standins/StandInDialog.h"

#include <functional>
#include <string>

namespace Gui {

/// Stand-in. The preflight briefing dialog. A labelled panel until the real window is built.
class PreflightDialog : public StandInDialog {
public:
    PreflightDialog();

    std::string className() const override;

    void refreshCurrentTab() { ++mRefreshes; }
    int getRefreshCount() const { return mRefreshes; }
    void setBriefingFolder(const std::string& folder) { mFolder = folder; }
    const std::string& getBriefingFolder() const { return mFolder; }
    void setRequestCallback(std::function<void()> callback) { mRequest = std::move(callback); }

private:
    int mRefreshes = 0;
    std::string mFolder;
    std::function<void()> mRequest;
};

}  // namespace Gui
