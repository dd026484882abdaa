/*
 * Turns a few environment variables into a screenshot request and, through a wrapper round the
 * window's presenter, fulfils it once. Each presentFrame asks the ready hook until it first says
 * yes; that frame is read from the back buffer, written as a PNG, and then handed on to the window
 * like the others. The GL context must be current on the calling thread at that moment, since the
 * pixels are read with plain GL calls.
 */
#include "platform/linux/ScreenshotPresenter.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <GL/gl.h>
#include <stb_image_write.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

namespace kivplatform {

namespace {

using zuz::modules::CORE;
constexpr int CHANNELS = 4;

}  // namespace

std::optional<ScreenshotRequest> ScreenshotRequest::fromEnvironment(
    const std::function<const char*(const char*)>& lookup) {
    const char* path = lookup("KIV_SCREENSHOT");
    if (path == nullptr || *path == '\0') {
        return std::nullopt;
    }
    ScreenshotRequest request;
    request.path = path;
    if (const char* when = lookup("KIV_SCREENSHOT_WHEN"); when != nullptr && *when != '\0') {
        request.when = when;
    }
    if (const char* limit = lookup("KIV_SCREENSHOT_LIMIT"); limit != nullptr && *limit != '\0') {
        int seconds = 0;
        const char* end = limit + std::strlen(limit);
        // The whole text must be one positive int: "90" gives 90 seconds, while "90s" stops at the
        // s, so last differs from end, a warning is logged and the default limit stays.
        const auto [last, error] = std::from_chars(limit, end, seconds);
        if (error == std::errc() && last == end && seconds > 0) {
            request.limit = std::chrono::seconds(seconds);
        } else {
            ZUZ_LOG(zuz::LOG_WARN, CORE, "KIV_SCREENSHOT_LIMIT is not a number of seconds: " << limit);
        }
    }
    const char* exitAfter = lookup("KIV_EXIT_AFTER_SCREENSHOT");
    request.exitAfter = exitAfter != nullptr && std::strcmp(exitAfter, "1") == 0;
    return request;
}

ScreenshotPresenter::ScreenshotPresenter(IFramePresenter& window, ScreenshotRequest request, Hooks hooks)
    : mWindow(window), mRequest(std::move(request)), mHooks(std::move(hooks)) {}

bool ScreenshotPresenter::hasGlContext() const {
    return mWindow.hasGlContext();
}

void ScreenshotPresenter::presentFrame() {
    // Read before the swap: afterwards the back buffer's content is undefined.
    if (!mTaken && mHooks.ready && mHooks.ready()) {
        // Set before the write, so a failed attempt is not repeated on later frames.
        mTaken = true;
        int width = 0;
        int height = 0;
        if (mHooks.frameSize) {
            mHooks.frameSize(width, height);
        }
        if (writeFrame(width, height)) {
            ZUZ_LOG(zuz::LOG_INFO, CORE, "Screenshot written: " << mRequest.path);
        } else {
            ZUZ_LOG(zuz::LOG_ERROR, CORE, "Screenshot could not be written: " << mRequest.path);
        }
        // Closing is requested after a failed write too, so a run meant to exit does not go on
        // because of a bad path.
        if (mRequest.exitAfter && mHooks.requestClose) {
            mHooks.requestClose();
        }
    }
    mWindow.presentFrame();
}

void ScreenshotPresenter::firstFrameDrawn() {
    mWindow.firstFrameDrawn();
}

bool ScreenshotPresenter::writeFrame(int width, int height) const {
    // Without a frameSize hook both sizes are still 0, and the picture counts as failed.
    if (width <= 0 || height <= 0) {
        return false;
    }
    const auto rowBytes = static_cast<std::size_t>(width) * CHANNELS;
    std::vector<std::uint8_t> pixels(rowBytes * static_cast<std::size_t>(height));
    // Rows come back without padding, as the rowBytes arithmetic below expects.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's rows start at the bottom, a PNG's at the top.
    std::vector<std::uint8_t> flipped(pixels.size());
    for (int row = 0; row < height; ++row) {
        std::memcpy(&flipped[static_cast<std::size_t>(height - 1 - row) * rowBytes],
                    &pixels[static_cast<std::size_t>(row) * rowBytes], rowBytes);
    }
    // A picture is opaque: the alpha left in the frame buffer says nothing of what was shown.
    for (std::size_t alpha = CHANNELS - 1; alpha < flipped.size(); alpha += CHANNELS) {
        flipped[alpha] = 0xFF;
    }
    const std::filesystem::path target(mRequest.path);
    std::filesystem::path partial = target;
    // The temporary file lies beside the target, so the rename stays within one folder and
    // replaces an older picture in one step; whoever waits for the target name does not meet a
    // half-written PNG.
    partial += ".partial";
    if (stbi_write_png(partial.c_str(), width, height, CHANNELS, flipped.data(), static_cast<int>(rowBytes)) == 0) {
        return false;
    }
    std::error_code error;
    std::filesystem::rename(partial, target, error);
    return !error;
}

}  // namespace kivplatform
