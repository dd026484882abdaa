#pragma once

#include "platform/shell/IUserNotice.h"

namespace shell {

/// Writes the message to standard error and shows it in a message box (SDL's, else "xmessage")
/// until the user closes it; no box without a display or with KIV_NO_MESSAGE_BOX set to "1"
/// (tests, virtual displays).
class SdlUserNotice final : public IUserNotice {
public:
    void show(const std::string& title, const std::string& text) override;
};

}  // namespace shell
