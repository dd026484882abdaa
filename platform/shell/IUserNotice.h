#pragma once

#include <string>

namespace shell {

/// Tells the user something in a short message of its own, for programs without a window.
class IUserNotice {
public:
    virtual void show(const std::string& title, const std::string& text) = 0;
    virtual ~IUserNotice() = default;
};

}  // namespace shell
