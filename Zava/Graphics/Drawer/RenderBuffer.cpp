/*
 * Creates a framebuffer backed by a texture and redirects drawing into it between begin and end.
 * init has to come before begin. begin saves the viewport, the framebuffer binding and the scissor
 * switch in members and end puts them back, so the calls come in pairs and cannot be nested on one
 * object. Afterwards getTexture or takeTexture gives the picture and the share of the texture it
 * fills.
 */
#include "Zava/Graphics/Drawer/RenderBuffer.h"

#include "Zava/Graphics/Drawer/FrameRecorder.h"
#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlShapes.h"
#include "framework/exceptions/LoggedException.h"
#include "framework/logger/ILoggerService.h"

RenderBuffer::RenderBuffer() = default;

RenderBuffer::~RenderBuffer() {
    release();
}

// Serves both the destructor and a repeated init. The names are zeroed, so a second call finds
// nothing to delete.
void RenderBuffer::release() {
    // Held-back draws may be meant for this framebuffer.
    GlShapes::flushPendingQuads();
    if (framebuffer != 0 && gl::glDeleteFramebuffers != nullptr) {
        gl::glDeleteFramebuffers(1, &framebuffer);
    }
    framebuffer = 0;
    if (texture != 0) {
        FrameRecorder::noteTextureContent();
        glDeleteTextures(1, &texture);
    }
    texture = 0;
}

void RenderBuffer::init(int width, int height) {
    release();
    // Without framebuffer objects there is nothing to draw into; refused like missing entry points.
    if (!GlExtensions::init() || !GlExtensions::isFramebufferAvailable()) {
        throw LoggedException("RenderBuffer::init: Can't initialize render buffer.", zuz::moduleId("DRAW"));
    }
    textureWidth = width;
    textureHeight = height;

    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    FrameRecorder::noteTextureContent();
    // The null pointer reserves storage with undefined content; begin clears it before anything is
    // drawn.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);

    gl::glGenFramebuffers(1, &framebuffer);
    // The caller may be drawing into a framebuffer other than 0, so its binding is read and
    // restored.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
    gl::glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl::glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    gl::glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFramebuffer));
}

void RenderBuffer::begin(int width, int height) {
    // Quads held back so far belong to the previous target and have to reach it before the binding
    // changes.
    GlShapes::flushPendingQuads();
    glGetIntegerv(GL_VIEWPORT, savedViewport.data());
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &savedFramebuffer);
    // A clip of the window it is drawn for would cut the off-screen picture at the window's offset.
    savedScissorTest = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glDisable(GL_SCISSOR_TEST);
    gl::glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // glClear obeys the scissor test but not the viewport: with the test off, the whole texture is
    // cleared.
    glClear(GL_COLOR_BUFFER_BIT);
    // Halving stops at a zero size, so an empty texture cannot loop forever.
    while ((height > textureHeight || width > textureWidth) && (width > 0 || height > 0)) {
        // Both sides are halved together to keep the proportions: 1000 x 600 for a 512 x 512
        // texture becomes 500 x 300.
        width /= 2;
        height /= 2;
    }
    glViewport(0, 0, width, height);
    usedWidth = width;
    usedHeight = height;
}

void RenderBuffer::end() {
    // Has to come before the binding and viewport are switched back, or the last quads would land
    // in the caller's target.
    GlShapes::flushPendingQuads();
    gl::glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(savedFramebuffer));
    glViewport(savedViewport[0], savedViewport[1], savedViewport[2], savedViewport[3]);
    if (savedScissorTest) {
        glEnable(GL_SCISSOR_TEST);
    }
}

unsigned int RenderBuffer::getTexture(float& u, float& v) const {
    // A 500 x 300 picture in a 512 x 512 texture gives u = 0.977 and v = 0.586.
    u = textureWidth > 0 ? static_cast<float>(usedWidth) / static_cast<float>(textureWidth) : 0.0f;
    v = textureHeight > 0 ? static_cast<float>(usedHeight) / static_cast<float>(textureHeight) : 0.0f;
    return texture;
}

unsigned int RenderBuffer::takeTexture(float& u, float& v) {
    const unsigned int taken = getTexture(u, v);
    // Keeps release from deleting a texture that the caller now owns. The framebuffer stays
    // attached to it, so init is needed before drawing a new picture.
    texture = 0;
    return taken;
}
