/*
 * Creates the SDL window and its OpenGL context, and handles everything that changes how the
 * window lies on the screen. The constructor sets hints and attributes, then makes the window,
 * then the context; the destructor undoes this in reverse. Drawing goes through presentFrame,
 * which the splash also uses until firstFrameDrawn is called. Full screen has two forms, SDL's own
 * and a window laid over the display when no window manager runs, and isFullScreen answers for
 * both so that callers need not tell them apart.
 */
#include "platform/linux/MainWindow.h"

#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "framework/exceptions/LoggedException.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "platform/gl/LoadedLibraryPin.h"
#include "platform/gl/SdlGlPlatform.h"
#include "platform/linux/SplashImage.h"
#include "platform/linux/X11WindowManagerCheck.h"
#include "platform/linux/X11WindowSize.h"

#include <GL/gl.h>

#include <memory>
#include <tuple>

namespace kivplatform {

namespace {

using zuz::modules::CORE;
// The fallback size, used when the usable area of the first display cannot be read.
constexpr int START_WIDTH = 1024;
constexpr int START_HEIGHT = 800;
// The grey behind the splash, as the window's background was.
constexpr float BACKGROUND = 0x66 / 255.0F;

}  // namespace

MainWindow::MainWindow() {
    // The first hint keeps a full-screen window up when it loses focus; the second also delivers
    // the click that gives the window its focus.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // These attributes only affect windows and contexts created after them, so they must stay
    // ahead of SDL_CreateWindow and SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    // drawSplash needs this profile: the matrix stack, glBitmap and glDrawPixels do not exist in a
    // core profile.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);

    // Created as large as the display's usable area: the maximise below needs a window manager, and
    // without one (a kiosk, a virtual display) the window would keep its first size in the corner.
    SDL_Rect start{0, 0, START_WIDTH, START_HEIGHT};
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0) {
        start = usable;
    }
    mWindow = SDL_CreateWindow(TITLE, start.x, start.y, start.w, start.h,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
    if (mWindow == nullptr) {
        // The destructor does not run after a throw from the constructor, and nothing has been
        // created yet that would need freeing.
        throw LoggedException(std::string("Creation of main window failed with error ") + SDL_GetError() + "\n", CORE);
    }
    setIcon();
    SDL_MaximizeWindow(mWindow);

    // A window without a context still runs: the loop then never draws.
    mContext = SDL_GL_CreateContext(mWindow);
    if (mContext != nullptr) {
        SDL_GL_MakeCurrent(mWindow, mContext);
        // With interval 0 a buffer swap does not wait for the display's refresh, so the pace comes
        // from the main loop's waits.
        SDL_GL_SetSwapInterval(0);
        LoadedLibraryPin::pinAll();
        setGlPlatform(std::make_shared<SdlGlPlatform>());
        // glGetString may return null, which must not reach the log stream as a character pointer.
        const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        ZUZ_LOG(zuz::LOG_INFO, CORE, "Created OpenGL context version " << (version ? version : "unknown"));
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "No OpenGL context: " << SDL_GetError());
    }
}

MainWindow::~MainWindow() {
    if (mContext != nullptr) {
        // The drawing layer lets go of its GL platform first, then the context is released and
        // deleted, and the window it was made for goes last.
        setGlPlatform(nullptr);
        SDL_GL_MakeCurrent(mWindow, nullptr);
        SDL_GL_DeleteContext(mContext);
    }
    SDL_DestroyWindow(mWindow);
}

// Sets the window's icon from the resource file; without a readable image the window keeps the
// default one.
void MainWindow::setIcon() {
    const RgbaImage icon = loadRgbaImage(resourcePath(ICON_PATH));
    if (icon.pixels.empty()) {
        return;
    }
    // The surface borrows the pixels instead of copying them, so icon must outlive it. A row is
    // width * 4 bytes, with 32 bits for each pixel.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<unsigned char*>(icon.pixels.data()),
                                                              icon.width, icon.height, 32, icon.width * 4,
                                                              SDL_PIXELFORMAT_RGBA32);
    if (surface != nullptr) {
        SDL_SetWindowIcon(mWindow, surface);
        SDL_FreeSurface(surface);
    }
}

// SDL's size is only the fallback: when x11WindowSize has an answer, that one replaces it. Code
// that needs the real size should call this rather than SDL_GetWindowSize.
void MainWindow::size(int& width, int& height) const {
    SDL_GetWindowSize(mWindow, &width, &height);
    if (const auto real = x11WindowSize(mWindow)) {
        std::tie(width, height) = *real;
    }
}

void MainWindow::presentFrame() {
    if (mContext == nullptr) {
        return;
    }
    glFlush();
    SDL_GL_SwapWindow(mWindow);
}

void MainWindow::paintSplash() {
    if (drawSplash()) {
        presentFrame();
    }
}

// Gives up before touching any GL state when the first frame is out, the context or image is
// missing, or the window has no area, so a false result leaves the back buffer as it was.
bool MainWindow::drawSplash() {
    if (mFirstFrameDrawn || mContext == nullptr) {
        return false;
    }
    int width = 0;
    int height = 0;
    size(width, height);
    RgbaImage image = loadRgbaImage(resourcePath(SPLASH_PATH));
    if (image.pixels.empty() || width <= 0 || height <= 0) {
        return false;
    }
    // A window higher than it is wide gets the picture turned by a quarter, before the placement
    // is worked out from the turned width and height.
    if (width < height) {
        image = rotateClockwise(image);
    }
    const SplashPlacement place = splashPlacement(width, height, image.width, image.height);
    const std::vector<unsigned char> pixels = splashPixels(image, place.width, place.height);

    glViewport(0, 0, width, height);
    glClearColor(BACKGROUND, BACKGROUND, BACKGROUND, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!pixels.empty()) {
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        // One unit is one pixel with the origin at the bottom left, so the offsets below can be
        // given in window pixels.
        glOrtho(0, width, 0, height, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        // Rows of RGB bytes are packed without padding. At the default alignment of 4, a row of
        // 1023 pixels (3069 bytes) would be read as 3072 and the picture would come out slanted.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Raster positions outside the window would drop the whole image; a
        // left or bottom part cut off is skipped by starting inside and
        // moving the raster position with a bitmap of no size.
        glRasterPos2i(0, 0);
        // place.y counts from the top while GL counts from the bottom. With a window 800 high,
        // place.y -100 and a picture 1000 high, the move is 800 + 100 - 1000 = -100, so 100 rows
        // lie below the bottom edge.
        glBitmap(0, 0, 0, 0, static_cast<float>(place.x), static_cast<float>(height - place.y - place.height),
                 nullptr);
        glDrawPixels(place.width, place.height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        glPopMatrix();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        // Both pushed matrices are restored by now; the mode is left at GL_MODELVIEW.
        glMatrixMode(GL_MODELVIEW);
    }
    return true;
}

// Asking for the state the window is already in does nothing, which also keeps a second request
// from overwriting the remembered maximised flag.
void MainWindow::setFullScreenWindow(bool on) {
    if (on == isFullScreen()) {
        return;
    }
    if (on) {
        // Must be read before the switch, since the flag tells how to bring the window back when
        // full screen ends.
        mMaximizedBeforeFullScreen = (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MAXIMIZED) != 0;
        closeTouchKeyboard();
        // SDL asks the window manager and, with none to answer, takes the request as granted: the window
        // keeps its size while SDL reports the display's, and drops the resize that would reach it.
        if (!x11HasWindowManager(mWindow).value_or(true)) {
            coverDisplay();
            return;
        }
        SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    if (mCoveringDisplay) {
        uncoverDisplay();
    } else {
        // Leaving restores the plain window first and maximises it afterwards only if it was
        // maximised before.
        SDL_SetWindowFullscreen(mWindow, 0);
        SDL_RestoreWindow(mWindow);
    }
    if (mMaximizedBeforeFullScreen) {
        SDL_MaximizeWindow(mWindow);
    }
}

bool MainWindow::isFullScreen() const {
    // SDL_WINDOW_FULLSCREEN_DESKTOP consists of several bits, one of them shared with ordinary
    // full screen, so the whole mask is compared instead of testing for non-zero.
    return mCoveringDisplay ||
           (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

// Without display bounds the window stays as it is and mCoveringDisplay stays false, so
// isFullScreen does not report a switch that failed.
void MainWindow::coverDisplay() {
    SDL_Rect display{};
    const int index = SDL_GetWindowDisplayIndex(mWindow);
    if (index < 0 || SDL_GetDisplayBounds(index, &display) != 0 || display.w <= 0 || display.h <= 0) {
        ZUZ_LOG(zuz::LOG_WARN, CORE, "Full screen without a window manager: no display bounds: " << SDL_GetError());
        return;
    }
    // The framed position and size are saved before the window moves, because uncoverDisplay has
    // no other source for them.
    SDL_GetWindowPosition(mWindow, &mFramedBounds.x, &mFramedBounds.y);
    size(mFramedBounds.w, mFramedBounds.h);
    SDL_SetWindowPosition(mWindow, display.x, display.y);
    SDL_SetWindowSize(mWindow, display.w, display.h);
    SDL_RaiseWindow(mWindow);
    mCoveringDisplay = true;
}

void MainWindow::uncoverDisplay() {
    mCoveringDisplay = false;
    SDL_SetWindowPosition(mWindow, mFramedBounds.x, mFramedBounds.y);
    SDL_SetWindowSize(mWindow, mFramedBounds.w, mFramedBounds.h);
}

bool MainWindow::isMinimized() const {
    return (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED) != 0;
}

void MainWindow::applyStartupWindowState(const StartWindowSettings& settings,
                                         const std::function<void(bool)>& setFullScreen) {
    // Going through full screen even for a framed start lets the callback report both changes, and
    // leaving it again brings back the state from before.
    setFullScreen(true);
    if (!settings.startInFullScreen || !settings.agreementAccepted) {
        setFullScreen(false);
    }
    // Both must be at least 1, so the defaults of 0 leave the size alone. The restore comes first
    // because a maximised window would not take the new size.
    if (settings.width >= 1 && settings.height >= 1) {
        SDL_RestoreWindow(mWindow);
        SDL_SetWindowSize(mWindow, settings.width, settings.height);
    }
}

std::pair<int, int> MainWindow::setClientSize(int width, int height) {
    // Leaving full screen may maximise the window again, which is why the restore below is needed
    // even after this call.
    setFullScreenWindow(false);
    // A maximised window keeps its size until it is restored.
    SDL_RestoreWindow(mWindow);
    SDL_SetWindowSize(mWindow, width, height);
    std::pair<int, int> actual;
    // Read back rather than assumed, so the caller learns the size the window really got.
    size(actual.first, actual.second);
    return actual;
}

void MainWindow::setMinimumSize(int width, int height) {
    SDL_SetWindowMinimumSize(mWindow, width, height);
}

void MainWindow::closeTouchKeyboard() {
    ZUZ_LOG(zuz::LOG_DEBG, CORE, "IPTIP_Main_Window was not found");
}

}  // namespace kivplatform
