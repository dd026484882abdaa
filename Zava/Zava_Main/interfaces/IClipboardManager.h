#pragma once

#include <string>

/// The system clipboard's text.
class IClipboardManager {
public:
    virtual ~IClipboardManager() = default;
    /// The clipboard's text; empty when it holds none.
    virtual std::string getText() = 0;
    virtual void setText(const std::string& text) = 0;
};
