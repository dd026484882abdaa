#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kivtest {

/// A headless OpenGL drawing target for tests: a fresh compatibility context on
/// Mesa's surfaceless EGL platform with a pbuffer of the given size, current on
/// the calling thread for the target's lifetime. No display or X server needed.
class GlTarget {
public:
    GlTarget(int width, int height);
    ~GlTarget();
    GlTarget(const GlTarget&) = delete;
    GlTarget& operator=(const GlTarget&) = delete;

    /// False (with the reason) when no headless context could be made.
    bool ok() const { return mOk; }
    const std::string& error() const { return mError; }
    int width() const { return mWidth; }
    int height() const { return mHeight; }

    /// RGBA bytes of the pixel at (x, y) of the current read framebuffer, origin bottom-left.
    std::array<std::uint8_t, 4> pixel(int x, int y) const;
    /// All pixels, bottom row first.
    std::vector<std::uint8_t> pixels() const;
    /// Writes the target's pixels as a PNG, top row first.
    bool writePng(const std::string& path) const;

    /// The renderer string of the context ("llvmpipe (...)").
    static std::string renderer();

private:
    bool mOk = false;
    std::string mError;
    int mWidth;
    int mHeight;
    void* mSurface = nullptr;
    void* mContext = nullptr;
};

/// The folder in the build tree where tests leave pictures of failed drawings.
std::string testOutputFolder();

/// A test with a fresh GL target; the picture of a failed test is written to
/// testOutputFolder() as "<suite>.<test>.png". Tests are skipped when the
/// machine cannot give a headless context.
class GlTest : public ::testing::Test {
protected:
    GlTest(int width = 64, int height = 64) : mWidth(width), mHeight(height) {}
    void SetUp() override;
    void TearDown() override;

    GlTarget& target() { return *mTarget; }
    std::array<std::uint8_t, 4> pixel(int x, int y) const { return mTarget->pixel(x, y); }

private:
    int mWidth;
    int mHeight;
    std::unique_ptr<GlTarget> mTarget;
};

/// Whether two colours agree within tol per channel, for EXPECT_PRED3 style checks.
bool nearColor(const std::array<std::uint8_t, 4>& actual, const std::array<int, 4>& expected, int tol = 2);

}  // namespace kivtest
