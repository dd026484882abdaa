/*
 * Renders a strip of drawing into a texture and later draws that texture at a horizontal pixel
 * offset, clipped to the window. The size and window place go in first through configure and
 * setWindowSize; the GL objects are created on the first use that needs them. A caller brackets
 * its drawing with begin and end, then calls draw. With a complete frame buffer the strip is
 * rendered straight into the texture; otherwise it is drawn on the current target and end copies
 * the pixels out.
 */
#include "Zava/Map/Profile/VerticalProfileShifter.h"

#include "Zava/Graphics/Drawer/FrameRecorder.h"
#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/Matrix4.h"
#include "Zava/Graphics/Drawer/PlainTextureShader.h"
#include "Zava/Graphics/Drawer/Symbols/GuiColors.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <algorithm>

namespace {

using zuz::modules::DRAW;

}  // namespace

VerticalProfileManager::Shifter::~Shifter() {
    // The entry point is a loaded pointer that can be null, and 0 means no frame buffer was
    // generated.
    if (framebuffer != 0 && gl::glDeleteFramebuffers != nullptr) {
        gl::glDeleteFramebuffers(1, &framebuffer);
    }
    if (texture != 0) {
        FrameRecorder::noteTextureContent();
        glDeleteTextures(1, &texture);
    }
}

void VerticalProfileManager::Shifter::configure(int stripWidth, int stripHeight, int left, int bottom) {
    // The size is frozen once ready is set, because the texture's storage is allocated only once.
    // The window's place keeps updating, since copy mode reads the pixels from there.
    if (!ready) {
        textureWidth = stripWidth;
        textureHeight = stripHeight;
    }
    windowLeft = left;
    windowBottom = bottom;
}

// Both sizes start at 0, so draw returns false until this has been called with positive values.
void VerticalProfileManager::Shifter::setWindowSize(int width, int height) {
    windowWidth = width;
    windowHeight = height;
}

bool VerticalProfileManager::Shifter::ensureReady() {
    if (ready) {
        return true;
    }
    // A failure here leaves ready false, so the next call tries again.
    if (!GlShapes::ensureReady()) {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "GlShapes not initialized. You cannot use Shifter.");
        return false;
    }
    initShifter();
    ready = true;
    return true;
}

bool VerticalProfileManager::Shifter::initShifter() {
    if (textureWidth <= 0 || textureHeight <= 0) {
        return false;
    }
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Nearest filtering suits a quad drawn at one texel per pixel, and clamping keeps the opposite
    // edge from bleeding in.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    FrameRecorder::noteTextureContent();
    // The null pointer allocates storage without filling it; the content comes from begin and end.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, textureWidth, textureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Returning with useFramebuffer still false selects copy mode.
    if (!framebufferAllowed || !GlExtensions::isFramebufferAvailable() || gl::glGenFramebuffers == nullptr) {
        return true;
    }
    GLint bound = 0;
    // The current binding is remembered and put back below, so creation does not redirect the
    // caller's drawing.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    gl::glGenFramebuffers(1, &framebuffer);
    gl::glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl::glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (gl::glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        useFramebuffer = true;
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "GL_FRAMEBUFFER_INCOMPLETE in initShifter()");
    }
    gl::glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    return true;
}

bool VerticalProfileManager::Shifter::usable() {
    return ensureReady() && GlExtensions::features().initialized && texture != 0;
}

bool VerticalProfileManager::Shifter::begin() {
    if (!usable()) {
        return false;
    }
    if (!useFramebuffer) {
        return true;
    }
    // Quads still queued belong to the previous target and must go out before the matrices and the
    // binding change.
    GlShapes::flushPendingQuads();
    // One unit equals one texture pixel, with the origin at the lower-left corner.
    glState->pushProjectionMatrix(Matrix4::ortho(0.0f, static_cast<float>(textureWidth), 0.0f,
                                                 static_cast<float>(textureHeight), -1.0f, 1.0f));
    glState->pushModelViewMatrix(Matrix4());
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
    glGetIntegerv(GL_VIEWPORT, savedViewport.data());
    // The strip's texture is cleared and drawn again: frames that showed it no longer stand.
    FrameRecorder::noteTextureContent();
    gl::glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, textureWidth, textureHeight);
    const Color& background = GuiColors::dlsPanelBackground;
    glClearColor(background.r, background.g, background.b, background.a);
    glClear(GL_COLOR_BUFFER_BIT);
    return true;
}

// Must follow a begin that returned true: in frame buffer mode it pops the two matrices pushed
// there and restores the saved binding and viewport.
bool VerticalProfileManager::Shifter::end() {
    if (!usable()) {
        return false;
    }
    // The strip's last queued quads must be drawn while its target and matrices are still in
    // place.
    GlShapes::flushPendingQuads();
    if (useFramebuffer) {
        gl::glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFramebuffer));
        glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
        glState->popProjectionMatrix();
        glState->popModelViewMatrix();
        return true;
    }
    // Held draws reach the window before it is copied.
    FrameRecorder::noteTextureContent();
    glBindTexture(GL_TEXTURE_2D, texture);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, windowLeft, windowBottom, textureWidth, textureHeight);
    glBindTexture(GL_TEXTURE_2D, 0);
    return true;
}

bool VerticalProfileManager::Shifter::draw(int offset) {
    if (!usable()) {
        return false;
    }
    // The quad is cut to the window and the texture coordinates follow the cut. With a texture 40
    // wide, a window 800 wide and offset -3, left is 0, right is 37, s0 is 3/40 = 0.075 and s1 is
    // 1.
    const float left = static_cast<float>(std::max(0, offset));
    const float right = static_cast<float>(std::min(windowWidth, offset + textureWidth));
    const float bottom = 0.0f;
    const float top = static_cast<float>(std::min(windowHeight, textureHeight));
    // Nothing of the strip falls inside the window, so the last recorded quad stays as it was.
    if (left >= right || bottom >= top) {
        return false;
    }
    const float width = static_cast<float>(textureWidth);
    const float height = static_cast<float>(textureHeight);
    const float s0 = (left - static_cast<float>(offset)) / width;
    const float s1 = 1.0f - (static_cast<float>(offset + textureWidth) - right) / width;
    const float t0 = 1.0f - top / height;
    const float t1 = 1.0f - bottom / height;
    const float positions[8] = {left, bottom, right, bottom, right, top, left, top};
    const float texCoords[8] = {s0, t0, s1, t0, s1, t1, s0, t1};
    lastQuad = {left, bottom, right, top};
    lastTexCoords = {s0, t0, s1, t1};
    GlShaders* previous = glState->getCurrentShader();
    glState->setBlendMode(0);
    glState->usePlainTextureShader();
    glState->getPlainTextureShader()->drawTexturedQuad(positions, texCoords, texture, true);
    if (previous != nullptr) {
        glState->useShader(previous);
    }
    return true;
}
