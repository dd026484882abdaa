#include "platform/gl/SdlGlPlatform.h"

#include "platform/gl/LoadedLibraryPin.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

// Selects SDL's off-screen video driver for one test and restores the setting.
class OffscreenVideo {
public:
    OffscreenVideo() {
        if (const char* previous = std::getenv("SDL_VIDEODRIVER")) {
            mPrevious = previous;
            mHadPrevious = true;
        }
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    }
    ~OffscreenVideo() {
        if (mHadPrevious) {
            setenv("SDL_VIDEODRIVER", mPrevious.c_str(), 1);
        } else {
            unsetenv("SDL_VIDEODRIVER");
        }
    }
    OffscreenVideo(const OffscreenVideo&) = delete;
    OffscreenVideo& operator=(const OffscreenVideo&) = delete;

private:
    std::string mPrevious;
    bool mHadPrevious = false;
};

// SDL's off-screen video driver gives a real GL context without a display; the
// window's context is current in every test, with the driver pinned as the
// program pins it.
class SdlGlPlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            GTEST_SKIP() << "no SDL video: " << SDL_GetError();
        }
        mSdlStarted = true;
        mWindow = SDL_CreateWindow("kiv", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        mContext = mWindow != nullptr ? SDL_GL_CreateContext(mWindow) : nullptr;
        if (mContext == nullptr) {
            GTEST_SKIP() << "no SDL GL context: " << SDL_GetError();
        }
        kivplatform::LoadedLibraryPin::pinAll();
    }

    void TearDown() override { quit(); }

    void quit() {
        if (mContext != nullptr) {
            SDL_GL_DeleteContext(mContext);
            mContext = nullptr;
        }
        if (mWindow != nullptr) {
            SDL_DestroyWindow(mWindow);
            mWindow = nullptr;
        }
        if (mSdlStarted) {
            SDL_Quit();
            mSdlStarted = false;
        }
    }

    OffscreenVideo mOffscreen;
    bool mSdlStarted = false;
    SDL_Window* mWindow = nullptr;
    SDL_GLContext mContext = nullptr;
};

TEST_F(SdlGlPlatformTest, SeesTheContextOfAnSdlWindow) {
    kivplatform::SdlGlPlatform sdl;
    EXPECT_TRUE(sdl.isContextCurrent());
    EXPECT_NE(sdl.getProcAddress("glCreateProgram"), nullptr);
    SDL_GL_MakeCurrent(mWindow, nullptr);
    EXPECT_FALSE(sdl.isContextCurrent());
}

// The driver's one-time allocations stay reachable for the leak check at exit
// only while the driver stays mapped.
TEST_F(SdlGlPlatformTest, TheGlDriverStaysLoadedAfterSdlQuits) {
    const auto withContext = kivplatform::LoadedLibraryPin::loadedNow();
    quit();
    const auto afterQuit = kivplatform::LoadedLibraryPin::loadedNow();
    for (const std::string& name : withContext) {
        EXPECT_NE(std::find(afterQuit.begin(), afterQuit.end(), name), afterQuit.end()) << name << " was unloaded";
    }
}

}  // namespace
