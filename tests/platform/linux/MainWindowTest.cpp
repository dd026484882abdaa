/*
 * Drives the real main window on an X display and checks its GL context, sizes, full-screen
 * switching, splash and clipboard. A global environment starts SDL video when the first test asks
 * for it and shuts it down after the last one, while each test builds a window of its own. Window
 * changes take effect only once the X server has answered, so tests wait with settles(), which
 * pumps events until a condition holds. Where SDL's idea of the size may differ from the server's,
 * they ask or resize through Xlib directly.
 */
#include "platform/linux/MainWindow.h"

#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "platform/linux/ClipboardManagerSdl.h"
#include "tests/support/Eventually.h"
#include "tests/support/TestPaths.h"

#include <GL/gl.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <vector>

using kivplatform::MainWindow;

namespace {

/// The window's size as the X server has it.
std::pair<int, int> serverSize(const MainWindow& window) {
    SDL_SysWMinfo info;
    // SDL fills the structure only if the caller has first stored the version it was compiled
    // with.
    SDL_VERSION(&info.version);
    XWindowAttributes attributes{};
    // The subsystem is tested before the x11 members are read, because they share a union with
    // those of other window systems.
    if (SDL_GetWindowWMInfo(window.window(), &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11 ||
        XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) {
        // No window has this size, so a failed query cannot pass for a match.
        return {-1, -1};
    }
    return {attributes.width, attributes.height};
}

// A virtual X server with no client left resets, and a connection made during
// the reset fails; SDL then quietly takes its offscreen driver, whose window is
// never maximised. So the tests ask for the X11 driver only, wait for the server
// to take the connection, and keep it from the first test to the end.
class SdlVideoEnvironment final : public ::testing::Environment {
public:
    bool start() {
        // Once video is up, later calls return at once, so a single SDL_Init matches the single
        // SDL_Quit. Without a display it fails without waiting; after a failed wait the next test
        // tries again.
        if (!mUp && std::getenv("DISPLAY") != nullptr) {
            // The hint must be set before SDL_Init, which picks the driver.
            SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
            mUp = kivtest::eventually([] { return SDL_Init(SDL_INIT_VIDEO) == 0; });
        }
        return mUp;
    }
    void TearDown() override {
        if (mUp) {
            SDL_Quit();
        }
    }

private:
    bool mUp = false;
};

// Registered during static initialisation, before the tests run. The framework owns and deletes
// the object, so this pointer is only for calling start(). Building it does not touch SDL.
SdlVideoEnvironment* const sdlVideo =
    static_cast<SdlVideoEnvironment*>(::testing::AddGlobalTestEnvironment(new SdlVideoEnvironment));

// These need an X display: ctest runs them under xvfb-run; elsewhere they are skipped.
class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!sdlVideo->start()) {
            GTEST_SKIP() << "no X display";
        }
        // Set before the window is built, so that the folder is known from its constructor on.
        setResourceFolder(kivtest::binaryDir());
        window = std::make_unique<MainWindow>();
    }

    void TearDown() override {
        // This also runs after a skipped SetUp, when the pointer is empty and reset() does
        // nothing. The window goes before the next test's window is made and before SDL_Quit.
        window.reset();
        setResourceFolder("");
    }

    /// Lets the window system answer until the condition holds.
    template <typename Condition>
    bool settles(Condition condition) {
        return kivtest::eventually([&] {
            // SDL brings its window flags and sizes up to date while handling events; without
            // pumping, a condition on them might never become true.
            SDL_PumpEvents();
            return condition();
        });
    }

    std::unique_ptr<MainWindow> window;
};

TEST_F(MainWindowTest, HasAnOpenGlContextCurrent) {
    ASSERT_TRUE(window->hasGlContext());
    EXPECT_STREQ(SDL_GetWindowTitle(window->window()), "Aurivel");
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
    int depth = 0;
    int stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    // The sizes asked for are minimums and a driver may give more, hence no test for equality.
    EXPECT_GE(depth, 24);
    EXPECT_GE(stencil, 8);
}

TEST_F(MainWindowTest, FullScreenOnAndOffRestoresTheMaximisedWindow) {
    const auto maximized = [&] { return (SDL_GetWindowFlags(window->window()) & SDL_WINDOW_MAXIMIZED) != 0; };
    // The window has to be maximised first, or there would be no state for leaving full screen to
    // restore.
    ASSERT_TRUE(settles(maximized));
    window->setFullScreenWindow(true);
    EXPECT_TRUE(window->isFullScreen());
    window->setFullScreenWindow(false);
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_TRUE(settles(maximized));
}

TEST_F(MainWindowTest, StartSizeComesFromTheDisplaySettings) {
    kivplatform::StartWindowSettings settings;
    settings.startInFullScreen = true;
    settings.agreementAccepted = false;
    settings.width = 640;
    settings.height = 480;
    std::vector<bool> switched;
    // Records each switch and also passes it to the window, so both the steps and the resulting
    // state can be checked.
    const auto fullScreen = [&](bool on) {
        switched.push_back(on);
        window->setFullScreenWindow(on);
    };
    window->applyStartupWindowState(settings, fullScreen);
    EXPECT_FALSE(window->isFullScreen()) << "the agreement is shown framed";
    EXPECT_EQ(switched, (std::vector<bool>{true, false})) << "every step goes through the switch";
    EXPECT_TRUE(settles([&] {
        int w = 0;
        int h = 0;
        window->size(w, h);
        return w == 640 && h == 480;
    }));

    // With the agreement accepted, the same window goes to full screen and stays there: one switch
    // on and none off, even with a width of 0.
    settings.agreementAccepted = true;
    settings.width = 0;
    switched.clear();
    window->applyStartupWindowState(settings, fullScreen);
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_EQ(switched, std::vector<bool>{true});
}

TEST_F(MainWindowTest, ClientSizeLeavesFullScreenAndReportsTheSizeTaken) {
    window->setFullScreenWindow(true);
    ASSERT_TRUE(window->isFullScreen());
    const std::pair<int, int> taken = window->setClientSize(1024, 768);
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_EQ(taken, (std::pair<int, int>{1024, 768}));
    EXPECT_TRUE(settles([&] {
        int w = 0;
        int h = 0;
        window->size(w, h);
        // The size alone is not enough: the maximised state must be gone too.
        return w == 1024 && h == 768 && (SDL_GetWindowFlags(window->window()) & SDL_WINDOW_MAXIMIZED) == 0;
    }));
}

/// Resizes the window as another program does (xdotool windowsize), past SDL.
void resizeFromOutside(const MainWindow& window, int width, int height) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    ASSERT_EQ(SDL_GetWindowWMInfo(window.window(), &info), SDL_TRUE);
    XResizeWindow(info.info.x11.display, info.info.x11.window, static_cast<unsigned>(width),
                  static_cast<unsigned>(height));
    // Xlib buffers requests; without the flush the resize could stay in the client while the test
    // waits for it.
    XFlush(info.info.x11.display);
}

// The display of these tests has no window manager, so nobody answers SDL's full-screen request: the
// window covers the display by itself, and SDL keeps knowing its size, so it reports every later resize.
TEST_F(MainWindowTest, FullScreenWithoutAWindowManagerCoversTheDisplayAndResizesStayReported) {
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    const std::pair<int, int> whole{display.w, display.h};
    ASSERT_EQ(window->setClientSize(800, 600), (std::pair<int, int>{800, 600}));
    // SDL and the server must agree on the framed size first, since it is the size expected back
    // at the end.
    ASSERT_TRUE(settles([&] { return serverSize(*window) == std::pair<int, int>{800, 600}; }));

    window->setFullScreenWindow(true);
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_TRUE(settles([&] { return serverSize(*window) == whole; })) << "the window covers the display";
    int sdlWidth = 0;
    int sdlHeight = 0;
    SDL_GetWindowSize(window->window(), &sdlWidth, &sdlHeight);
    EXPECT_EQ((std::pair<int, int>{sdlWidth, sdlHeight}), whole) << "SDL knows the size the window has";

    // Drops the window events already queued, so that sizes from the switch to full screen are not
    // taken for the resize that follows.
    SDL_FlushEvent(SDL_WINDOWEVENT);
    ASSERT_NO_FATAL_FAILURE(resizeFromOutside(*window, 1000, 700));
    // Lives outside the lambda because events are removed as they are read: a later poll that
    // finds the queue empty must still return the last size reported.
    std::pair<int, int> reported{0, 0};
    const auto sizeReported = [&] {
        SDL_PumpEvents();
        SDL_Event event{};
        // Takes only window events from the queue and reads it until none is left, so the newest
        // size wins.
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) == 1) {
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                reported = {event.window.data1, event.window.data2};
            }
        }
        return reported;
    };
    EXPECT_TRUE(settles([&] { return sizeReported() == std::pair<int, int>{1000, 700}; }));
    ASSERT_NO_FATAL_FAILURE(resizeFromOutside(*window, display.w, display.h));
    EXPECT_TRUE(settles([&] { return sizeReported() == whole; })) << "back to the display's size";

    window->setFullScreenWindow(false);
    EXPECT_FALSE(window->isFullScreen());
    EXPECT_TRUE(settles([&] {
        return serverSize(*window) == std::pair<int, int>{800, 600};
    })) << "leaving full screen restores the frame";
}

TEST_F(MainWindowTest, SizeIsTheWindowsOwnAfterFullScreenOnAndOff) {
    ASSERT_EQ(window->setClientSize(800, 600), (std::pair<int, int>{800, 600}));
    ASSERT_TRUE(settles([&] { return serverSize(*window) == std::pair<int, int>{800, 600}; }));
    window->setFullScreenWindow(true);
    SDL_PumpEvents();
    int width = 0;
    int height = 0;
    window->size(width, height);
    // Compared with the server's size instead of a fixed one, so the check holds whatever size
    // full screen gives.
    EXPECT_EQ((std::pair<int, int>{width, height}), serverSize(*window));
    window->setFullScreenWindow(false);
    SDL_PumpEvents();
    window->size(width, height);
    EXPECT_EQ((std::pair<int, int>{width, height}), serverSize(*window));
}

TEST_F(MainWindowTest, SplashIsDrawnBeforeTheFirstFrame) {
    ASSERT_TRUE(window->hasGlContext());
    int width = 0;
    int height = 0;
    // Waits until the 256 x 128 splash fits, because the pixel positions below assume that all of
    // it is visible.
    ASSERT_TRUE(settles([&] {
        SDL_GL_GetDrawableSize(window->window(), &width, &height);
        return width >= 256 && height >= 128;
    }));
    ASSERT_TRUE(window->drawSplash());
    // The splash (256 x 128, white frame) sits in the middle of the window's grey.
    const int left = width / 2 - 128;
    // GL counts rows from the bottom, so the top margin and the splash height are taken off the
    // window height. For 1024 x 768, left is 384 and bottom is 768 - 320 - 128 = 320.
    const int bottom = height - (height / 2 - 64) - 128;
    glReadBuffer(GL_BACK);
    std::array<unsigned char, 4> frame{};
    // Both probes lie at half the splash height: this one 2 pixels inside the left edge, on the
    // white frame, the other 4 pixels outside it, on the grey.
    glReadPixels(left + 2, bottom + 64, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, frame.data());
    std::array<unsigned char, 4> outside{};
    glReadPixels(left - 4, bottom + 64, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, outside.data());
    EXPECT_EQ(frame[0], 255);
    EXPECT_EQ(frame[1], 255);
    EXPECT_EQ(frame[2], 255);
    EXPECT_EQ(outside[0], 0x66);
    EXPECT_EQ(outside[2], 0x66);

    window->firstFrameDrawn();
    EXPECT_FALSE(window->drawSplash()) << "no splash after the first frame";
}

TEST_F(MainWindowTest, ClipboardRoundTripConvertsLatin1) {
    kivplatform::ClipboardManagerSdl clipboard;
    // The text is 6 bytes in Latin-1, but SDL's clipboard holds UTF-8, where the last letter of
    // the word and the degree sign take two bytes each, 8 in all. The round trip must give back
    // the 6 bytes.
    clipboard.setText("Caf\xE9 \xB0");
    EXPECT_TRUE(settles([&] { return clipboard.getText() == "Caf\xE9 \xB0"; }));
    clipboard.setText("");
    EXPECT_TRUE(settles([&] { return clipboard.getText().empty(); }));
}

}  // namespace
