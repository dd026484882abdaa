/*
 * Passes both questions straight to EGL, which tracks the current context separately for each
 * thread.
 */
#include "platform/gl/EglGlPlatform.h"

#include <EGL/egl.h>

namespace kivplatform {

bool EglGlPlatform::isContextCurrent() const {
    return eglGetCurrentContext() != EGL_NO_CONTEXT;
}

GlPlatform::Proc EglGlPlatform::getProcAddress(const char* name) const {
    return reinterpret_cast<Proc>(eglGetProcAddress(name));
}

}  // namespace kivplatform
