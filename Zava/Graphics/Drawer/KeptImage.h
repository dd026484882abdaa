#pragma once

#include <memory>

class RenderBuffer;

/// A picture kept off screen at the size of the view: drawn into once, then put
/// on the target with one quad for as long as what it shows does not change.
/// Drawing into it takes the draws' blend mode 1 as premultiplied colour, so the
/// quad gives what the draws gave straight on the target. GUI thread only.
class KeptImage {
public:
    KeptImage();
    ~KeptImage();
    KeptImage(const KeptImage&) = delete;
    KeptImage& operator=(const KeptImage&) = delete;

    /// Clears the picture and sends the following draws into it, the viewport at
    /// (0, 0, width, height); false (nothing changed) when it cannot be kept.
    bool begin(int width, int height);
    /// Sends draws back where they went before begin.
    void end();
    /// The picture over the current viewport, which has the size it was drawn at.
    void draw() const;

private:
    std::unique_ptr<RenderBuffer> mBuffer;
    int mWidth = 0;
    int mHeight = 0;
    bool mFailed = false;
};
