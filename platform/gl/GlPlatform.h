#pragma once

#include <memory>

namespace kivplatform {

/// The two things the drawing layer needs from the windowing system to load
/// the OpenGL entry points newer than 1.1.
class GlPlatform {
public:
    using Proc = void (*)();

    virtual ~GlPlatform() = default;

    /// True when the calling thread has an OpenGL context current.
    virtual bool isContextCurrent() const = 0;
    /// The address of an OpenGL entry point, or null when the driver lacks it.
    virtual Proc getProcAddress(const char* name) const = 0;
};

/// The process-wide lookup; the EGL one until the program installs another.
GlPlatform& glPlatform();
/// Installs the lookup the program's window system uses; null restores EGL.
void setGlPlatform(std::shared_ptr<GlPlatform> platform);

}  // namespace kivplatform
