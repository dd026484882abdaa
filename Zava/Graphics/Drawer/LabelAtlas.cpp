/*
 * Packs text pictures into one texture, row by row on shelves, and returns where each one lies.
 * place reuses a position recorded in the current generation or copies the picture to the next
 * free spot through a framebuffer. When it reports FULL, the caller has to call clear and place
 * again whatever it still needs.
 */
#include "Zava/Graphics/Drawer/LabelAtlas.h"

#include "Zava/Graphics/Drawer/FrameRecorder.h"
#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlShapes.h"
#include "Zava/Graphics/Drawer/TextTexture.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

/// Empty texels between pictures keep neighbours apart whatever the filter.
constexpr int GAP = 1;

}  // namespace

LabelAtlas::~LabelAtlas() {
    if (framebuffer != 0 && gl::glDeleteFramebuffers != nullptr) {
        gl::glDeleteFramebuffers(1, &framebuffer);
    }
    if (texture != 0) {
        FrameRecorder::noteTextureContent();
        glDeleteTextures(1, &texture);
    }
}

// Creates the texture and framebuffer on first need. A failure is remembered, so the extensions
// are not probed again for every label.
bool LabelAtlas::ensureTexture() {
    if (texture != 0) {
        return true;
    }
    if (failed || !GlExtensions::init() || !GlExtensions::isFramebufferAvailable()) {
        failed = true;
        return false;
    }
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // As the text textures themselves: whole texels at whole pixels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    FrameRecorder::noteTextureContent();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, SIZE, SIZE, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl::glGenFramebuffers(1, &framebuffer);
    return true;
}

// Raising the generation voids every recorded position at once, without visiting the text
// textures. The texture itself stays and is overwritten from the bottom shelf up.
void LabelAtlas::clear() {
    ++generation;
    shelfBottom = 0;
    shelfHeight = 0;
    nextX = 0;
}

LabelAtlas::Placement LabelAtlas::place(TextTexture& text, float texCoords[4]) {
    // The text's texture is exactly its picture's size (extents of 1), as its quad is.
    const int width = static_cast<int>(text.getSize().first);
    const int height = static_cast<int>(text.getSize().second);
    if (text.getExtentS() != 1.0f || text.getExtentT() != 1.0f) {
        return Placement::UNAVAILABLE;
    }
    // Anything larger than the atlas is refused here, so a picture that passes always fits right
    // after a clear.
    if (text.getTexture() == 0 || width <= 0 || height <= 0 || width > SIZE || height > SIZE || !ensureTexture()) {
        return Placement::UNAVAILABLE;
    }
    int x = 0;
    int y = 0;
    if (text.getAtlasGeneration() == generation) {
        std::tie(x, y) = text.getAtlasPosition();
    } else {
        // Starts a new shelf above the tallest picture of the current one. With nextX = 1900 a
        // width of 200 would reach 2100, past 2048; a shelf at 0 with height 20 then puts the next
        // at 21.
        if (nextX + width > SIZE) {
            shelfBottom += shelfHeight + GAP;
            shelfHeight = 0;
            nextX = 0;
        }
        if (shelfBottom + height > SIZE) {
            return Placement::FULL;
        }
        x = nextX;
        y = shelfBottom;
        nextX += width + GAP;
        shelfHeight = std::max(shelfHeight, height);
        // Draws held back may still read the atlas where the copy goes.
        GlShapes::flushPendingQuads();
        // The copy needs its own read framebuffer and texture binding; the caller's are saved here
        // and restored after it.
        GLint readFramebuffer = 0;
        GLint boundTexture = 0;
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
        gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        // glCopyTexSubImage2D reads from the read framebuffer, so the text's texture is attached
        // as its source.
        gl::glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, text.getTexture(), 0);
        glBindTexture(GL_TEXTURE_2D, texture);
        FrameRecorder::noteTextureContent();
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x, y, 0, 0, width, height);
        gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
        text.setAtlasPlace(generation, x, y);
    }
    // Texels become fractions of the atlas: x = 512 with width 256 gives 0.25 and 0.375.
    const float size = static_cast<float>(SIZE);
    texCoords[0] = static_cast<float>(x) / size;
    texCoords[1] = static_cast<float>(y) / size;
    texCoords[2] = static_cast<float>(x + width) / size;
    texCoords[3] = static_cast<float>(y + height) / size;
    return Placement::PLACED;
}
