/*
 * Holds the process-wide lookup behind a mutex, creating the EGL one on first use.
 */
#include "platform/gl/GlPlatform.h"

#include "platform/gl/EglGlPlatform.h"

#include <mutex>

namespace kivplatform {

namespace {

std::mutex platformMutex;

std::shared_ptr<GlPlatform>& installedPlatform() {
    static std::shared_ptr<GlPlatform> platform = std::make_shared<EglGlPlatform>();
    return platform;
}

}  // namespace

GlPlatform& glPlatform() {
    std::lock_guard<std::mutex> lock(platformMutex);
    // The lock covers only fetching the reference, so a caller must not keep it across a call to
    // setGlPlatform.
    return *installedPlatform();
}

void setGlPlatform(std::shared_ptr<GlPlatform> platform) {
    std::lock_guard<std::mutex> lock(platformMutex);
    installedPlatform() = platform ? std::move(platform) : std::make_shared<EglGlPlatform>();
}

}  // namespace kivplatform
