#pragma once

#include "platform/gl/GlPlatform.h"

namespace kivplatform {

/// Entry point lookup for contexts made current through EGL (headless runs and tests).
class EglGlPlatform final : public GlPlatform {
public:
    bool isContextCurrent() const override;
    Proc getProcAddress(const char* name) const override;
};

}  // namespace kivplatform
