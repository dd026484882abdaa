#pragma once

#include "platform/gl/GlPlatform.h"

namespace kivplatform {

/// Entry point lookup for the program's window, whose context SDL2 creates.
class SdlGlPlatform final : public GlPlatform {
public:
    bool isContextCurrent() const override;
    Proc getProcAddress(const char* name) const override;
};

}  // namespace kivplatform
