/*
 * Copies the finished map window from the frame buffer into a texture and paints it back as one
 * quad. The old picture is dropped before a new copy starts and the new one counts only once GL
 * has reported no error, so drawing shows a complete picture or nothing. The texture is reused
 * between copies and gets new storage only when the window size changes or a copy has failed.
 */
#include "Zava/Map/MapPicture.h"

#include "Zava/Graphics/Drawer/FrameRecorder.h"
#include "Zava/Graphics/Drawer/GlShapes.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Matrix4.h"
#include "Zava/Graphics/Drawer/PlainTextureShader.h"

#include <GL/gl.h>

MapPicture::~MapPicture() {
    if (mTexture != 0) {
        glDeleteTextures(1, &mTexture);
    }
}

void MapPicture::keep(const MapPictureKey& key) {
    // Cleared first, so that each early return below leaves no picture rather than an outdated
    // one.
    mValid = false;
    const auto& [x, y, width, height] = key.window;
    if (glState == nullptr || width <= 0 || height <= 0) {
        return;
    }
    // Quads still waiting in the batch are not in the frame buffer yet and would be missing from
    // the copy.
    GlShapes::flushPendingQuads();
    FrameRecorder::noteTextureContent();
    if (mTexture == 0) {
        glGenTextures(1, &mTexture);
    }
    glBindTexture(GL_TEXTURE_2D, mTexture);
    if (width != mTextureWidth || height != mTextureHeight) {
        // Pixel for pixel: nearest sampling gives the copied values back unchanged.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        mTextureWidth = width;
        mTextureHeight = height;
    }
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, width, height);
    if (glGetError() != GL_NO_ERROR) {
        // Without a copy the map is simply drawn afresh every frame.
        mTextureWidth = 0;
        // A size of 0 differs from every window accepted above, so the next call allocates the
        // storage again.
        mTextureHeight = 0;
        return;
    }
    mKey = key;
    mValid = true;
}

void MapPicture::draw(int offsetX, int offsetY) const {
    if (!mValid || glState == nullptr) {
        return;
    }
    const float width = static_cast<float>(mTextureWidth);
    const float height = static_cast<float>(mTextureHeight);
    glState->pushProjectionMatrix(Matrix4::ortho(0.0f, width, 0.0f, height, -1.0f, 1.0f));
    glState->pushModelViewMatrix(Matrix4());
    const int blendMode = glState->setBlendMode(0);
    PlainTextureShader* shader = glState->getPlainTextureShader();
    glState->useShader(shader);
    // With an offset of 10 and a width of 800 the quad spans 10 to 810: the last 10 columns are
    // clipped and the first 10 of the window stay untouched.
    const float left = static_cast<float>(offsetX);
    const float bottom = static_cast<float>(offsetY);
    const float right = left + width;
    const float top = bottom + height;
    const float positions[8] = {left, bottom, left, top, right, top, right, bottom};
    const float texCoords[8] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.0f};
    shader->drawTexturedQuad(positions, texCoords, mTexture, true);
    glState->setBlendMode(blendMode);
    glState->popModelViewMatrix();
    glState->popProjectionMatrix();
}
