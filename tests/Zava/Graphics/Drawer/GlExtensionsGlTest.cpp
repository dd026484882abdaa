/*
 * Checks how GlExtensions finds OpenGL features, logs them and remembers the outcome. That outcome
 * is shared by the whole process, so tests that depend on a fresh load call reset() before init().
 * The fixture supplies a current context; a substitute platform simulates an absent function, and
 * the last test runs with no fixture at all.
 */
#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlExtensions.h"
#include "platform/gl/EglGlPlatform.h"
#include "platform/gl/GlPlatform.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/GlTarget.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using GlExtensionsGlTest = kivtest::GlTest;

TEST_F(GlExtensionsGlTest, FeaturesOfTheSoftwareRendererAreFound) {
    ASSERT_TRUE(GlExtensions::init());
    const GlFeatures& f = GlExtensions::features();
    EXPECT_TRUE(f.initialized);
    EXPECT_TRUE(f.hasGl15);
    EXPECT_TRUE(f.hasVertexArrayObject);
    EXPECT_TRUE(f.hasPixelBufferObject);
    EXPECT_TRUE(f.hasShaderObjects);
    EXPECT_TRUE(f.hasGl20);
    EXPECT_TRUE(f.hasFramebufferObject);
    EXPECT_TRUE(f.hasTextureRectangle);
    EXPECT_TRUE(GlExtensions::isGl20Available());
    EXPECT_TRUE(GlExtensions::isFramebufferAvailable());
    EXPECT_NE(gl::glUseProgram, nullptr);
    EXPECT_NE(gl::glVertexAttribPointer, nullptr);
    EXPECT_NE(gl::glGenFramebuffers, nullptr);
    EXPECT_TRUE(GlExtensions::isExtensionSupported("GL_ARB_framebuffer_object"));
    // A mere prefix of a supported name must not match, so a plain substring search would fail
    // here.
    EXPECT_FALSE(GlExtensions::isExtensionSupported("GL_ARB_framebuffer"));
}

TEST_F(GlExtensionsGlTest, LoadedOnceThenQuiet) {
    GlExtensions::reset();
    kivtest::CapturingLogWriter log;
    ASSERT_TRUE(GlExtensions::init());
    EXPECT_TRUE(log.contains("GL_VERSION_1_5 available.\n"));
    EXPECT_TRUE(log.contains("GL_VERSION_2_0 available.\n"));
    EXPECT_TRUE(log.contains("GL_ARB_framebuffer_object extension available.\n"));
    // Emptying the log first means that any line found below comes from a repeated load.
    log.clear();
    EXPECT_TRUE(GlExtensions::init());
    GlExtensions object;  // constructing a user loads nothing again either
    EXPECT_TRUE(log.lines().empty());
}

// Delegates to EGL but pretends the driver lacks one OpenGL 2.0 function.
class PlatformWithout final : public kivplatform::GlPlatform {
public:
    // Keeps only the pointer, so the name must outlive this object; a string literal does.
    explicit PlatformWithout(const char* missing) : mMissing(missing) {}
    bool isContextCurrent() const override { return mEgl.isContextCurrent(); }
    Proc getProcAddress(const char* name) const override {
        return std::strcmp(name, mMissing) == 0 ? nullptr : mEgl.getProcAddress(name);
    }

private:
    const char* mMissing;
    kivplatform::EglGlPlatform mEgl;
};

// The version is still logged as available and init() still succeeds; only the availability of the
// 2.0 group is withdrawn, and the 1.5 group is unaffected.
TEST_F(GlExtensionsGlTest, AMissingOpenGl20FunctionLeavesItsFlagFalse) {
    GlExtensions::reset();
    kivplatform::setGlPlatform(std::make_shared<PlatformWithout>("glUniform4fv"));
    kivtest::CapturingLogWriter log;
    EXPECT_TRUE(GlExtensions::init());
    EXPECT_TRUE(log.contains("GL_VERSION_2_0 available."));
    EXPECT_FALSE(GlExtensions::isGl20Available());
    EXPECT_TRUE(GlExtensions::features().hasGl15);
    // Platform and loaded state both outlive the test, so both are put back. The checks above are
    // EXPECTs, which do not return early, so a failure among them cannot skip this.
    kivplatform::setGlPlatform(nullptr);
    GlExtensions::reset();
    EXPECT_TRUE(GlExtensions::init());
    EXPECT_TRUE(GlExtensions::isGl20Available());
}

// A failed init() is not remembered: two calls give two warnings, so a later call can succeed once
// a context exists. The reset() discards features loaded by an earlier test, which would otherwise
// hide the absent context.
TEST(GlExtensionsNoContextTest, WarnsAndRetriesAtEveryCall) {
    GlExtensions::reset();
    kivtest::CapturingLogWriter log;
    EXPECT_FALSE(GlExtensions::init());
    EXPECT_FALSE(GlExtensions::init());
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, "OpenGL context not yet initialized.\n");
    EXPECT_EQ(log.lines()[0].level, zuz::LOG_WARN);
    EXPECT_FALSE(GlExtensions::features().initialized);
}

}  // namespace
