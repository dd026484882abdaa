/*
 * Sets up an off-screen OpenGL context for the drawing benchmarks and proves that it really
 * produces pixels. The constructor goes through the EGL steps in order and stops at the first
 * failure, leaving a message in mError and mOk false. Callers check ok() first, then make a
 * GlState with a pixel projection and pass it to drawingProblem.
 */
#include "bench/drawing/HeadlessContext.h"


#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include "Zava/Graphics/Drawer/DrawingFrame.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/PlainColorShader.h"

#include <string>

// Built on the first call and made current on that thread, so the GL calls must come from the same
// thread.
HeadlessContext& HeadlessContext::instance() {
    static HeadlessContext context;
    return context;
}

HeadlessContext::HeadlessContext() {
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    // eglBindAPI must precede eglCreateContext, since EGL otherwise creates an OpenGL ES context.
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor) || !eglBindAPI(EGL_OPENGL_API)) {
        mError = "no surfaceless EGL display with desktop OpenGL";
        return;
    }
    const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                 EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1) {
        mError = "no RGBA8 pbuffer configuration";
        return;
    }
    const EGLint size[] = {EGL_WIDTH, width(), EGL_HEIGHT, height(), EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(display, config, size);
    const EGLint profile[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                              EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, profile);
    if (surface == EGL_NO_SURFACE || context == EGL_NO_CONTEXT ||
        !eglMakeCurrent(display, surface, surface, context)) {
        mError = "no pbuffer context";
        return;
    }
    glViewport(0, 0, width(), height());
    const GLubyte* renderer = glGetString(GL_RENDERER);
    // glGetString may return null, from which a std::string must not be built.
    mRenderer = renderer != nullptr ? reinterpret_cast<const char*>(renderer) : "";
    mOk = true;
}

std::string sourceFolder() {
    return KIV_BENCH_SOURCE_DIR;
}

// Expects a projection that maps 1280 x 800 units onto the target, as the corners are given in
// pixels.
std::string drawingProblem(GlState& drawing) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    drawing.usePlainColorShader();
    const float corners[8] = {0, 0, 1280, 0, 1280, 800, 0, 800};
    const float white[4] = {1, 1, 1, 1};
    {
        // The block ends the frame before glFinish and the read-back, so the quad is complete when
        // the pixel is read.
        DrawingFrame frame;
        drawing.getPlainColorShader()->drawQuad(corners, white);
    }
    glFinish();
    GLubyte centre[4] = {};
    glReadPixels(640, 400, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, centre);
    glClear(GL_COLOR_BUFFER_BIT);
    // The clear left 0 in each channel, so 255 in red and alpha at the centre can only come from
    // the white quad. The second clear has already run, so the target is left empty on failure
    // too.
    if (centre[0] != 255 || centre[3] != 255) {
        // Without pixels the figures would time only the calls.
        return "a full-screen quad drew nothing: are the shaders under " + sourceFolder() + "/Data?";
    }
    return {};
}
