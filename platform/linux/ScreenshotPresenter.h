#pragma once

#include "platform/linux/IFramePresenter.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace kivplatform {

/// What the test switches ask for: KIV_SCREENSHOT=<png>, KIV_SCREENSHOT_WHEN=map|weather,
/// KIV_SCREENSHOT_LIMIT=<seconds to wait for weather>, KIV_EXIT_AFTER_SCREENSHOT=1.
struct ScreenshotRequest {
    static constexpr std::chrono::seconds DEFAULT_LIMIT{60};

    std::string path;
    std::string when = "map";
    /// How long the picture waits for its moment where the moment may never come.
    std::chrono::seconds limit = DEFAULT_LIMIT;
    bool exitAfter = false;

    /// None without KIV_SCREENSHOT; the variables are read through the lookup.
    static std::optional<ScreenshotRequest> fromEnvironment(
        const std::function<const char*(const char*)>& lookup);
};

/// Presents frames through the window and, on the first frame drawn once the
/// moment asked for has come, reads that frame back and writes it as a PNG
/// (under a temporary name, renamed into place) before it is shown; then,
/// when asked, requests the normal closing sequence. One picture per run.
class ScreenshotPresenter : public IFramePresenter {
public:
    struct Hooks {
        /// True once the moment has come (checked after each frame is drawn).
        std::function<bool()> ready;
        /// The drawn frame's width and height in pixels.
        std::function<void(int& width, int& height)> frameSize;
        /// Starts the closing sequence, as a close request of the window would.
        std::function<void()> requestClose;
    };

    ScreenshotPresenter(IFramePresenter& window, ScreenshotRequest request, Hooks hooks);

    bool hasGlContext() const override;
    void presentFrame() override;
    void firstFrameDrawn() override;

    bool isTaken() const { return mTaken; }

private:
    bool writeFrame(int width, int height) const;

    IFramePresenter& mWindow;
    ScreenshotRequest mRequest;
    Hooks mHooks;
    bool mTaken = false;
};

}  // namespace kivplatform
