#pragma once

#include "screens/standins/StandInDialog.h"

#include <functional>
#include <string>

namespace Gui {

/// Stand-in. The program information. A labelled panel until the real window is built.
class AboutDialog : public StandInDialog {
public:
    AboutDialog();

    std::string className() const override;

    void setCallback(std::function<void()> callback) { mCallback = std::move(callback); }
    void setInformation(const std::string& text) { mInformation = text; }
    const std::string& getInformation() const { return mInformation; }

private:
    std::function<void()> mCallback;
    std::string mInformation;
};

}  // namespace Gui
