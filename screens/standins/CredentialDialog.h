#pragma once

#include "screens/standins/StandInDialog.h"

#include <string>

namespace Gui {

/// Stand-in. The sign-in dialog. A labelled panel until the real window is built.
class CredentialDialog : public StandInDialog {
public:
    CredentialDialog();

    std::string className() const override;

    void setMessage(const std::string& text) { mMessage = text; }
    const std::string& getMessage() const { return mMessage; }

private:
    std::string mMessage;
};

}  // namespace Gui
