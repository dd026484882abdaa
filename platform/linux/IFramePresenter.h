#pragma once

namespace kivplatform {

/// The window's side of drawing a frame.
class IFramePresenter {
public:
    virtual ~IFramePresenter() = default;
    virtual bool hasGlContext() const = 0;
    /// Flushes OpenGL and swaps the window's buffers.
    virtual void presentFrame() = 0;
    /// After the first frame is presented: the splash is no longer painted.
    virtual void firstFrameDrawn() = 0;
};

}  // namespace kivplatform
