#pragma once

#include "Zava/Zava_Main/interfaces/InMemoryClipboardManager.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/FakeDisplayDevice.h"
#include "tests/support/FakeMonotonicClock.h"
#include "tests/support/GlTarget.h"
#include "tests/support/gui/RecordingApplicationDelegate.h"
#include "tests/support/gui/RecordingUsageEvents.h"

#include <memory>

class GlState;

namespace Gui {
class Keyboard;
class WindowManager;
}  // namespace Gui

namespace kivtest {

/// The one fixture of the window toolkit, the map and the screens: a headless
/// target of the given size with a drawing state, the build tree's Data as
/// resource folder, a fake display (1280 x 800 px, 339 x 212 mm, 96 ppi) in the
/// display scale, a fake monotonic clock, an in-memory clipboard, a recording
/// application delegate and a recording usage-event tracker.
///
/// Every process-wide object of the GUI half is reset before and after each
/// test, so a test cannot leak into the next; a later process-wide object adds
/// its reset to resetProcessWideState, never a second fixture. Windows and
/// managers must be gone before TearDown: keep them local to the test body, or
/// reset them in the derived fixture's TearDown before calling this one.
class GuiTest : public GlTest {
public:
    /// Adds the reset of a process-wide object of a library above the toolkit
    /// (the map's view state, ...) to the resets run before and after each test;
    /// such a library's test program registers it once, at start.
    static void addResetHook(void (*reset)());

protected:
    explicit GuiTest(int width = 160, int height = 120);
    ~GuiTest() override;

    void SetUp() override;
    void TearDown() override;

    /// A manager with a keyboard that has no keys, sized to the target.
    std::unique_ptr<Gui::WindowManager> makeManager();
    static std::unique_ptr<Gui::Keyboard> makeKeyboardWithoutKeys();
    /// One frame as the program runs it: update, then the manager's draw pass.
    void drawFrame(Gui::WindowManager& manager, double seconds = 1.0 / 60.0);

    int targetWidth() const { return mWidth; }
    int targetHeight() const { return mHeight; }

    FakeDisplayDevice display;
    FakeMonotonicClock clock;
    InMemoryClipboardManager clipboard;
    RecordingApplicationDelegate delegate;
    CapturingLogWriter log;
    std::unique_ptr<RecordingUsageEvents> usageEvents;
    std::unique_ptr<GlState> state;

private:
    static void resetProcessWideState();

    int mWidth;
    int mHeight;
};

}  // namespace kivtest
