#pragma once

#include <string>
#include <typeinfo>

namespace zuz {

/// A typed read of a zuz::Any that asked for a type other than the held one.
class BadAnyCastException : public std::bad_cast {
public:
    explicit BadAnyCastException(std::string text = {}) : mText(std::move(text)) {}

    const char* what() const noexcept override {
        return mText.empty() ? "BadAnyCastException: failed conversion using any_cast()" : mText.c_str();
    }

private:
    std::string mText;
};

}  // namespace zuz
