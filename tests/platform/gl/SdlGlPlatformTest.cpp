#include "platform/gl/SdlGlPlatform.h"

#include <SDL.h>
#include <gtest/gtest.h>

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

private:
    std::string mPrevious;
    bool mHadPrevious = false;
};

// SDL's off-screen video driver gives a real GL context without a display.
TEST(SdlGlPlatformTest, SeesTheContextOfAnSdlWindow) {
    kivplatform::SdlGlPlatform sdl;
    OffscreenVideo offscreen;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    }
    SDL_Window* window = SDL_CreateWindow("kiv", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window != nullptr ? SDL_GL_CreateContext(window) : nullptr;
    if (context == nullptr) {
        if (window != nullptr) {
            SDL_DestroyWindow(window);
        }
        SDL_Quit();
        GTEST_SKIP() << "no SDL GL context: " << SDL_GetError();
    }
    EXPECT_TRUE(sdl.isContextCurrent());
    EXPECT_NE(sdl.getProcAddress("glCreateProgram"), nullptr);
    SDL_GL_MakeCurrent(window, nullptr);
    EXPECT_FALSE(sdl.isContextCurrent());
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
}

}  // namespace
