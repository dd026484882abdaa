/*
 * Passes GL context and entry point queries straight to SDL, which answers for the calling
 * thread's current context.
 */
#include "platform/gl/SdlGlPlatform.h"

#include <SDL.h>

namespace kivplatform {

bool SdlGlPlatform::isContextCurrent() const {
    return SDL_GL_GetCurrentContext() != nullptr;
}

GlPlatform::Proc SdlGlPlatform::getProcAddress(const char* name) const {
    return reinterpret_cast<Proc>(SDL_GL_GetProcAddress(name));
}

}  // namespace kivplatform
