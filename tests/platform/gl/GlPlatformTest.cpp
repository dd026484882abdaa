/*
 * Checks that the EGL lookup reports a context only while a headless target is alive, and that an
 * installed lookup replaces the default until it is reset. The installed one is process-wide
 * state, so a test that sets it must also reset it.
 */
#include "platform/gl/EglGlPlatform.h"
#include "platform/gl/GlPlatform.h"
#include "tests/support/GlTarget.h"

#include <gtest/gtest.h>

namespace {

class CountingPlatform final : public kivplatform::GlPlatform {
public:
    bool isContextCurrent() const override { return true; }
    Proc getProcAddress(const char*) const override { return nullptr; }
};

TEST(GlPlatformTest, EglLookupSeesTheHeadlessContextOnlyWhileItIsCurrent) {
    kivplatform::EglGlPlatform egl;
    EXPECT_FALSE(egl.isContextCurrent());
    {
        kivtest::GlTarget target(8, 8);
        if (!target.ok()) {
            GTEST_SKIP() << target.error();
        }
        EXPECT_TRUE(egl.isContextCurrent());
        EXPECT_NE(egl.getProcAddress("glCreateProgram"), nullptr);
    }
    EXPECT_FALSE(egl.isContextCurrent());
}

TEST(GlPlatformTest, InstalledLookupIsUsedUntilReset) {
    auto fake = std::make_shared<CountingPlatform>();
    kivplatform::setGlPlatform(fake);
    EXPECT_EQ(&kivplatform::glPlatform(), fake.get());
    kivplatform::setGlPlatform(nullptr);
    // Passing null brings back the EGL lookup; the cast checks the type because the object itself
    // is not known here.
    EXPECT_NE(dynamic_cast<kivplatform::EglGlPlatform*>(&kivplatform::glPlatform()), nullptr);
}

}  // namespace
