/*
 * Renders into an off-screen buffer between begin and end and later puts the result on the target
 * as one quad. end may follow only a begin that returned true. The buffer is reused while the size
 * stays the same.
 */
#include "Zava/Graphics/Drawer/KeptImage.h"

#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Matrix4.h"
#include "Zava/Graphics/Drawer/PlainTextureShader.h"
#include "Zava/Graphics/Drawer/RenderBuffer.h"

#include <exception>

KeptImage::KeptImage() = default;

// Defined here because the header only declares RenderBuffer, and unique_ptr needs the full type
// to delete it.
KeptImage::~KeptImage() = default;

bool KeptImage::begin(int width, int height) {
    // One failure is final for this object: later calls return at once instead of trying again.
    if (mFailed || glState == nullptr || width <= 0 || height <= 0) {
        return false;
    }
    if (!mBuffer || width != mWidth || height != mHeight) {
        try {
            auto buffer = std::make_unique<RenderBuffer>();
            buffer->init(width, height);
            mBuffer = std::move(buffer);
            mWidth = width;
            mHeight = height;
        } catch (const std::exception&) {
            // Logged by the buffer; the caller draws straight from now on.
            mFailed = true;
            mBuffer.reset();
            return false;
        }
    }
    // Switched before the buffer begins, so a refusal leaves no buffer to end.
    if (!glState->setPremultipliedTarget(true)) {
        mFailed = true;
        return false;
    }
    mBuffer->begin(width, height);
    return true;
}

void KeptImage::end() {
    mBuffer->end();
    glState->setPremultipliedTarget(false);
}

void KeptImage::draw() const {
    if (!mBuffer || glState == nullptr) {
        return;
    }
    float u = 0.0f;
    float v = 0.0f;
    const unsigned int texture = mBuffer->getTexture(u, v);
    const float width = static_cast<float>(mWidth);
    const float height = static_cast<float>(mHeight);
    // One unit per pixel, matching the quad's corners below; both matrices and the blend mode are
    // put back afterwards.
    glState->pushProjectionMatrix(Matrix4::ortho(0.0f, width, 0.0f, height, -1.0f, 1.0f));
    glState->pushModelViewMatrix(Matrix4());
    const int blendMode = glState->setBlendMode(4);
    PlainTextureShader* shader = glState->getPlainTextureShader();
    glState->useShader(shader);
    const float positions[8] = {0.0f, 0.0f, 0.0f, height, width, height, width, 0.0f};
    const float texCoords[8] = {0.0f, 0.0f, 0.0f, v, u, v, u, 0.0f};
    shader->drawTexturedQuad(positions, texCoords, texture, true);
    glState->setBlendMode(blendMode);
    glState->popModelViewMatrix();
    glState->popProjectionMatrix();
}
