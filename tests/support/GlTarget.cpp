#include "tests/support/GlTarget.h"

#include "tests/support/TestPaths.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <stb_image_write.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// At exit LeakSanitizer also scans the dynamic TLS blocks it saw handed out; with Mesa's
// software driver loaded it can record a block with garbage bounds ("DTLS ... at 0x1da2-"),
// and its tracer then crashes instead of reporting. Heap leaks are still found without it.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
#endif

namespace kivtest {

namespace {

struct HeadlessDisplay {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    std::string error;
};

// One display for the whole test program; contexts and surfaces are per target.
const HeadlessDisplay& headlessDisplay() {
    static HeadlessDisplay result;
    static std::once_flag once;
    std::call_once(once, [] {
        // llvmpipe's rasteriser threads may still be ending when LeakSanitizer stops
        // the world at exit, and its tracer then crashes; rendering on the calling
        // thread also keeps every pixel independent of the machine's core count.
        ::setenv("LP_NUM_THREADS", "0", 0);
        // Every test program makes the same few shaders, which llvmpipe would compile
        // afresh in each: that took a third of the sanitizer run's GL suites. One cache in
        // the build tree serves them all and stays out of the user's home and of the
        // temporary homes that tests set.
        ::setenv("MESA_SHADER_CACHE_DIR", (binaryDir() + "/mesa-shader-cache").c_str(), 0);
        result.display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0;
        EGLint minor = 0;
        if (result.display == EGL_NO_DISPLAY || !eglInitialize(result.display, &major, &minor)) {
            result.error = "no surfaceless EGL display";
            result.display = EGL_NO_DISPLAY;
            return;
        }
        const EGLint attributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                                     EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                     EGL_NONE};
        EGLint count = 0;
        if (!eglChooseConfig(result.display, attributes, &result.config, 1, &count) || count < 1) {
            result.error = "no RGBA8 pbuffer configuration for desktop OpenGL";
            result.display = EGL_NO_DISPLAY;
        }
    });
    return result;
}

}  // namespace

GlTarget::GlTarget(int width, int height) : mWidth(width), mHeight(height) {
    const HeadlessDisplay& headless = headlessDisplay();
    if (headless.display == EGL_NO_DISPLAY) {
        mError = headless.error;
        return;
    }
    if (!eglBindAPI(EGL_OPENGL_API)) {
        mError = "EGL_OPENGL_API not available";
        return;
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    EGLSurface surface = eglCreatePbufferSurface(headless.display, headless.config, surfaceAttributes);
    if (surface == EGL_NO_SURFACE) {
        mError = "pbuffer not created";
        return;
    }
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(headless.display, headless.config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        eglDestroySurface(headless.display, surface);
        mError = "compatibility context not created";
        return;
    }
    mSurface = surface;
    mContext = context;
    if (!eglMakeCurrent(headless.display, surface, surface, context)) {
        mError = "context not made current";
        return;
    }
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    mOk = true;
}

GlTarget::~GlTarget() {
    const HeadlessDisplay& headless = headlessDisplay();
    if (headless.display == EGL_NO_DISPLAY) {
        return;
    }
    eglMakeCurrent(headless.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (mContext != nullptr) {
        eglDestroyContext(headless.display, static_cast<EGLContext>(mContext));
    }
    if (mSurface != nullptr) {
        eglDestroySurface(headless.display, static_cast<EGLSurface>(mSurface));
    }
}

std::array<std::uint8_t, 4> GlTarget::pixel(int x, int y) const {
    std::array<std::uint8_t, 4> rgba{};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

std::vector<std::uint8_t> GlTarget::pixels() const {
    std::vector<std::uint8_t> all(static_cast<std::size_t>(mWidth) * static_cast<std::size_t>(mHeight) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, mWidth, mHeight, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
    return all;
}

bool GlTarget::writePng(const std::string& path) const {
    const std::vector<std::uint8_t> all = pixels();
    stbi_flip_vertically_on_write(1);
    return stbi_write_png(path.c_str(), mWidth, mHeight, 4, all.data(), mWidth * 4) != 0;
}

std::string GlTarget::renderer() {
    const GLubyte* text = glGetString(GL_RENDERER);
    return text != nullptr ? reinterpret_cast<const char*>(text) : std::string();
}

std::string testOutputFolder() {
    return kivtest::binaryDir() + "/test-output";
}

void GlTest::SetUp() {
    mTarget = std::make_unique<GlTarget>(mWidth, mHeight);
    if (!mTarget->ok()) {
        GTEST_SKIP() << "no headless OpenGL: " << mTarget->error();
    }
}

void GlTest::TearDown() {
    if (mTarget && mTarget->ok() && HasFailure()) {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name) {
            if (c == '/') {
                c = '_';
            }
        }
        std::filesystem::create_directories(testOutputFolder());
        const std::string path = testOutputFolder() + "/" + name + ".png";
        if (mTarget->writePng(path)) {
            std::cerr << "Picture of the failed drawing: " << path << '\n';
        }
    }
    mTarget.reset();
}

bool nearColor(const std::array<std::uint8_t, 4>& actual, const std::array<int, 4>& expected, int tol) {
    for (std::size_t k = 0; k < 4; ++k) {
        if (std::abs(static_cast<int>(actual[k]) - expected[k]) > tol) {
            return false;
        }
    }
    return true;
}

}  // namespace kivtest
