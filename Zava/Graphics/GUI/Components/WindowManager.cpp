/*
 * Drives the window tree for one frame and one input event at a time. The draw pass records what
 * the tree draws and then either puts a kept picture back or plays the held draws and keeps the
 * result; pointer, key and resize handlers drop the kept picture so the next frame is drawn anew.
 * Dialogs sit in two lists: the modal layer, used on the GUI thread, and a queue under a mutex
 * that other threads may fill and showNextModal empties from the front. A list of live managers
 * lets a window being destroyed be removed from the layer, the queue and the focus. The stress
 * mode feeds random events through the same input methods.
 */
#include "Zava/Graphics/GUI/Components/WindowManager.h"

#include "Zava/Graphics/Drawer/FrameKeeper.h"
#include "Zava/Graphics/Drawer/FrameRecorder.h"
#include "Zava/Graphics/Drawer/GlShapes.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/IconTextures.h"
#include "Zava/Graphics/Drawer/Matrix4.h"
#include "Zava/Graphics/Drawer/Symbols/MapColors.h"
#include "Zava/Graphics/GUI/Components/BlackBoxWindow.h"
#include "Zava/Graphics/GUI/Components/FrenzyExerciser.h"
#include "Zava/Graphics/GUI/Components/KeyEvent.h"
#include "Zava/Graphics/GUI/Components/Keyboard.h"
#include "Zava/Graphics/GUI/Components/ModalWindow.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/GUI/Components/Window.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "framework/display/DisplayScale.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/time/PrecisionTimer.h"

#include <GL/gl.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <vector>

namespace Gui {

namespace {

const char* const SOURCE = "WindowManager.cpp";
using zuz::modules::DRAW;

// The live managers, so that a window being destroyed can leave their focus and
// dialog lists even after it has left the tree. GUI thread only.
std::vector<WindowManager*>& liveManagers() {
    // Built on the first call, so it exists before any manager registers, whatever order the
    // globals of different files are built in.
    static std::vector<WindowManager*> managers;
    return managers;
}

void requestRedraw() {
    RedrawDemand::instance().request(RedrawDemand::STANDARD_LEVEL);
}

// A record closed however the pass ends: one left open would swallow every later draw.
class RecordPass {
public:
    // Opens the record at once, so an object of this class must live exactly as long as the pass
    // whose draws it holds.
    explicit RecordPass(int framebuffer) { FrameRecorder::begin(framebuffer); }
    // Acts only when close was not reached, for example when drawing a window throws; the draws
    // held so far are then discarded instead of being played.
    ~RecordPass() {
        if (mOpen) {
            FrameRecorder::end();
            FrameRecorder::dropHeld();
        }
    }
    // A copy would have its own open flag, and two destructors would end the same record.
    RecordPass(const RecordPass&) = delete;
    RecordPass& operator=(const RecordPass&) = delete;

    /// Whether the record holds the whole frame.
    bool close() {
        // Cleared before the record ends, so the destructor does not end it a second time.
        mOpen = false;
        return FrameRecorder::end();
    }

private:
    bool mOpen = true;
};

}  // namespace

class WindowManager::Implementation {
public:
    explicit Implementation(const KeyboardFactory& keyboardFactory) : keyboard(keyboardFactory()) {}

    Window* focusedWindow = nullptr;
    // Plain pointers in the order of addModal, without duplicates; the last entry counts as the
    // topmost.
    std::vector<Window*> modalLayer;
    std::unique_ptr<Keyboard> keyboard;
    BlackBoxWindow backdrop;
    BlackBoxWindow modalBackdrop;
    // A set, so an observer added twice is told once per press; the order of the calls follows the
    // pointers' addresses, not the order of registration.
    std::set<AnyClickObserver*> anyClickObservers;
    std::set<AnyClickObserver*> pendingAdd;
    std::set<AnyClickObserver*> pendingRemove;
    // True while the observers are being told. Adding and removing then go to the two pending
    // sets, so the set under the loop stays unchanged.
    bool notifying = false;
    int screenWidth = 0;
    int screenHeight = 0;
    /// The keyboard's height as the dialogs were last placed for it; 0 while it is closed.
    int keyboardTop = 0;
    // The scale the tree was last laid out for. It starts at 0, so the first draw that sees
    // another ratio rescales the whole tree.
    double scaleRatio = 0.0;
    // Atomic because requestRelayout may come from another thread; it starts true, so the first
    // real draw runs relayout without being asked.
    std::atomic<bool> relayoutRequested{true};
    PrecisionTimer activityTimer;
    // Guards modalQueue and nothing else; the modal layer and the focus rely on being used from
    // the GUI thread. Mutable so that the const isModalQueued can lock it.
    mutable std::mutex modalMutex;
    std::vector<Window*> modalQueue;
    FrenzyExerciser frenzy;
    FrameKeeper keeper;
};

WindowManager::WindowManager(const KeyboardFactory& keyboardFactory)
    : mImpl(std::make_unique<Implementation>(keyboardFactory)) {
    initIconTextures();
    // The backdrop is owned by mImpl and so by this manager, which keeps the captured pointer
    // valid for as long as the backdrop can be clicked.
    mImpl->backdrop.setClickAction([this] { setFocus(nullptr); });
    // Needs mImpl in place, as the actions keep a reference to the exerciser inside it.
    registerExerciserActions();
    // Done last: if an earlier step threw, the destructor would not run and the list would keep a
    // pointer to a manager that was never finished.
    liveManagers().push_back(this);
}

std::string WindowManager::className() const {
    return "WindowManager";
}

WindowManager::~WindowManager() {
    // Leaves the list before the members are destroyed, so a forgetWindow call made while they go
    // down no longer reaches this half-destroyed manager.
    auto& managers = liveManagers();
    managers.erase(std::remove(managers.begin(), managers.end(), this), managers.end());
    releaseIconTextures();
}

void WindowManager::removeAllChildren() {
    WindowCollection::removeAllChildren();
    // The layer holds its own pointers beside the child list; without this step hasVisibleChild
    // and topVisibleModal would go on asking windows that were taken out of the tree.
    mImpl->modalLayer.clear();
}

void WindowManager::draw() {
    checkGlError(SOURCE, __LINE__, "");
    const int screenWidth = width();
    const int screenHeight = height();
    // Both sizes are 0 until the first screenResized. Leaving here, before the relayout flag is
    // taken, keeps a pending request for the first frame that has an area.
    if (screenWidth <= 0 || screenHeight <= 0) {
        return;
    }
    const double scaleRatio = DisplayScale::getInstance().getScaleRatio();
    // An exact comparison is enough, as the stored value is a plain copy of an earlier ratio. The
    // new ratio is stored before the rescale runs.
    if (scaleRatio != mImpl->scaleRatio) {
        mImpl->scaleRatio = scaleRatio;
        mImpl->keeper.forget();
        WindowCollection::rescale();
    }
    // Cleared before the run: a request that arrives while relayout runs gets one more.
    if (mImpl->relayoutRequested.exchange(false)) {
        mImpl->keeper.forget();
        relayout();
    }

    GLint framebuffer = 0;
    // Whatever framebuffer is bound on entry is taken as the frame's target; 0 is the default one.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    FrameRecorder::setFrameTarget(framebuffer);
    // While something asks for frames (an animation, input just now) every frame differs: no record is taken.
    if (!FrameKeeper::usable() || RedrawDemand::instance().getLevel() > 0) {
        // Without a record there is nothing to compare later, so the first quiet frame after a run
        // of busy ones starts afresh.
        mImpl->keeper.forget();
        drawWindows(screenWidth, screenHeight);
        return;
    }
    // The frame's draws are held and written down; when they are the kept frame's, its picture goes back.
    RecordPass record(framebuffer);
    drawWindows(screenWidth, screenHeight);
    // Closed before the record is taken. From here on the destructor does nothing, and the held
    // draws are used up by exactly one of the two branches below.
    const bool complete = record.close();
    // The record alone does not settle the picture: the same draws give another result after a
    // texture change or at another size, so these values travel with it.
    FrameKeeper::Frame frame{FrameRecorder::takeRecord(), FrameRecorder::contentGeneration(), screenWidth,
                             screenHeight, framebuffer};
    // The test of complete comes first, so a partly written record is not even offered for
    // comparison.
    if (complete && mImpl->keeper.putBack(frame)) {
        FrameRecorder::dropHeld();
    } else {
        FrameRecorder::drawHeld();
        // A frame only partly written down is not kept; the kept ones stay right for the records they hold.
        if (complete) {
            // Comes after drawHeld, when the framebuffer already has this frame's picture in it.
            // The frame is moved, so it must not be used after this line.
            mImpl->keeper.drawn(std::move(frame));
        }
    }
    checkGlError(SOURCE, __LINE__, "");
}

// Sets up all the state the windows rely on instead of trusting what earlier drawing left behind,
// then draws the tree between matching pushes and pops.
void WindowManager::drawWindows(int screenWidth, int screenHeight) {
    const Color& background = GuiColors::dlsPanelBackground;
    glViewport(0, 0, screenWidth, screenHeight);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    // Must come before the clear: an enabled scissor test would limit the clear to its rectangle.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(background.r, background.g, background.b, 1.0f);
    // Goes through the recorder rather than straight to GL, so the clear keeps its place ahead of
    // the held draws.
    FrameRecorder::clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // One unit is one pixel, with (0, 0) in the lower left corner and y growing upwards. At a
    // width of 800, x = 400 lands in the middle of the screen.
    glState->pushProjectionMatrix(
        Matrix4::ortho(0.0f, static_cast<float>(screenWidth), 0.0f, static_cast<float>(screenHeight), -1.0f, 1.0f));
    glState->pushModelViewMatrix(Matrix4());
    glState->setBlendMode(1);
    checkGlError(SOURCE, __LINE__, "");

    WindowCollection::draw();

    // Quads still waiting must go out while the tree's blend mode and matrices are set; after the
    // lines below they would be drawn with the caller's state.
    GlShapes::flushPendingQuads();
    glState->setBlendMode(0);
    glState->popProjectionMatrix();
    glState->popModelViewMatrix();
    checkGlError(SOURCE, __LINE__, "");
}

const FrameKeeper& WindowManager::frameKeeper() const {
    return mImpl->keeper;
}

void WindowManager::update(double seconds) {
    WindowCollection::update(seconds);
    // Runs after the windows' own update, so a keyboard opened or closed there is seen in the same
    // pass.
    placeDialogsForKeyboard();
    if (mImpl->frenzy.isOn()) {
        frenzyStep();
    }
}

// Compares the keyboard's height with the last one seen instead of waiting to be told. If it goes
// from 0 to 300, the shown dialogs are centred again once; later calls return early until the
// height changes, for example back to 0.
void WindowManager::placeDialogsForKeyboard() {
    const int keyboardTop = mImpl->keyboard != nullptr ? mImpl->keyboard->getVisibleHeight() : 0;
    if (keyboardTop == mImpl->keyboardTop) {
        return;
    }
    mImpl->keyboardTop = keyboardTop;
    for (Window* window : mImpl->modalLayer) {
        // Windows of the layer that are not ModalWindow objects, and dialogs that are hidden, keep
        // their position.
        if (auto* dialog = dynamic_cast<ModalWindow*>(window); dialog != nullptr && dialog->isVisible()) {
            dialog->centerInParent();
        }
    }
    requestRedraw();
}

int WindowManager::width() const {
    return mImpl->screenWidth;
}

int WindowManager::height() const {
    return mImpl->screenHeight;
}

// A repeated call with the same size does nothing, unless the display scale has changed since the
// last draw stored it.
void WindowManager::screenResized(int width, int height) {
    if (width == mImpl->screenWidth && height == mImpl->screenHeight &&
        DisplayScale::getInstance().getScaleRatio() == mImpl->scaleRatio) {
        return;
    }
    mImpl->screenWidth = width;
    mImpl->screenHeight = height;
    mImpl->relayoutRequested = true;
    mImpl->keeper.forget();
    // The old picture no longer fits the window: the next frame is drawn without waiting for input.
    requestRedraw();
    // Called once the new size is stored, so children that ask this manager for its width or
    // height while they resize get the new values.
    WindowCollection::screenResized(width, height);
}

// The root's size is the screen's, so a child that grows or shrinks changes nothing here.
void WindowManager::childChangedSize([[maybe_unused]] Window* child) {}

Point WindowManager::absolutePosition() const {
    return {0, 0};
}

// The input methods call this before passing the event on, so a handler that asks for the idle
// time already sees it restarted.
void WindowManager::noteInput() {
    mImpl->keeper.forget();
    requestRedraw();
    mImpl->activityTimer.restart();
}

void WindowManager::mouseDown(PointerEvent& event) {
    noteInput();
    // Observers and the tree get the same event object, so a change an observer makes to it is
    // visible to the windows.
    notifyAnyClickObservers(event);
    WindowCollection::mouseDown(event);
}

void WindowManager::notifyAnyClickObservers(PointerEvent& event) {
    Implementation& impl = *mImpl;
    if (impl.anyClickObservers.empty()) {
        return;
    }
    impl.notifying = true;
    for (AnyClickObserver* observer : impl.anyClickObservers) {
        observer->anyClick(event);
    }
    impl.notifying = false;
    // Additions go in before removals are taken out, so an observer both added and then removed
    // during the run ends up unregistered.
    impl.anyClickObservers.insert(impl.pendingAdd.begin(), impl.pendingAdd.end());
    impl.pendingAdd.clear();
    for (AnyClickObserver* observer : impl.pendingRemove) {
        impl.anyClickObservers.erase(observer);
    }
    impl.pendingRemove.clear();
}

void WindowManager::mouseUp(PointerEvent& event) {
    noteInput();
    WindowCollection::mouseUp(event);
}

void WindowManager::mouseDrag(PointerEvent& event) {
    noteInput();
    WindowCollection::mouseDrag(event);
}

void WindowManager::mouseMove(PointerEvent& event) {
    noteInput();
    WindowCollection::mouseMove(event);
}

bool WindowManager::mouseWheel(double steps) {
    noteInput();
    return WindowCollection::mouseWheel(steps);
}

void WindowManager::mouseCancel() {
    noteInput();
    WindowCollection::mouseCancel();
}

bool WindowManager::isUpdateEnabled() {
    return true;
}

void WindowManager::setFocus(Window* window) {
    // Stored before the tree is told, so a window that calls getFocused while handling the change
    // gets the new focus.
    mImpl->focusedWindow = window;
    WindowCollection::focusChanged(window);
}

Size WindowManager::getMinimumSize() {
    return {0, 0};
}

int WindowManager::getModalCenterY() {
    return height() / 2;
}

void WindowManager::relayout() {}

bool WindowManager::stopObservationsAnimation() {
    return false;
}

// addChild runs on every call, while the layer takes the window once, so that forget and the
// visibility checks deal with a single entry.
void WindowManager::addModal(Window* window) {
    if (window == nullptr) {
        return;
    }
    addChild(window);
    std::vector<Window*>& layer = mImpl->modalLayer;
    if (std::find(layer.begin(), layer.end(), window) == layer.end()) {
        layer.push_back(window);
    }
}

void WindowManager::queueModal(Window* dialog) {
    if (dialog == nullptr) {
        return;
    }
    // Search and insertion share one lock; otherwise two threads queueing the same dialog could
    // both find it missing. Nothing is shown here: the dialog waits for showNextModal.
    const std::lock_guard<std::mutex> lock(mImpl->modalMutex);
    std::vector<Window*>& queue = mImpl->modalQueue;
    if (std::find(queue.begin(), queue.end(), dialog) == queue.end()) {
        queue.push_back(dialog);
    }
}

void WindowManager::unqueueModal(Window* dialog) {
    if (dialog == nullptr) {
        return;
    }
    const std::lock_guard<std::mutex> lock(mImpl->modalMutex);
    std::vector<Window*>& queue = mImpl->modalQueue;
    const auto found = std::find(queue.begin(), queue.end(), dialog);
    if (found != queue.end()) {
        // One erase is enough, because queueModal lets a dialog in once.
        queue.erase(found);
    }
}

// With A and B queued and both in the modal layer, one call shows A, later calls return while A is
// visible, and the first call after A is hidden shows B.
void WindowManager::showNextModal() {
    if (hasVisibleChild()) {
        return;
    }
    Window* dialog = nullptr;
    {
        const std::lock_guard<std::mutex> lock(mImpl->modalMutex);
        if (mImpl->modalQueue.empty()) {
            return;
        }
        dialog = mImpl->modalQueue.front();
        // Taken out before it is shown, so a handler that queues the same dialog again during the
        // focus change gets a new place at the end.
        mImpl->modalQueue.erase(mImpl->modalQueue.begin());
    }
    // Outside the lock: the focus change reaches every window, and any of them may show or hide a dialog.
    dialog->mouseCancel();
    dialog->setVisibleFlag(true);
    setFocus(dialog);
}

void WindowManager::showInPlaceOf(Window* shown, Window* replacement) {
    if (shown == nullptr || replacement == nullptr) {
        return;
    }
    // Without this a replacement that was also waiting in the queue would be shown a second time
    // after it was closed.
    unqueueModal(replacement);
    shown->hide();
    replacement->mouseCancel();
    replacement->setVisibleFlag(true);
    setFocus(replacement);
}

// Hides the windows of the layer but leaves the queue as it is, so the next showNextModal may
// bring up a waiting dialog.
void WindowManager::hideAllModals() {
    // hide may change the layer (a dialog that removes itself); walk a copy.
    const std::vector<Window*> layer = mImpl->modalLayer;
    for (Window* window : layer) {
        window->hide();
    }
}

bool WindowManager::hasVisibleChild() const {
    const std::vector<Window*>& layer = mImpl->modalLayer;
    return std::any_of(layer.begin(), layer.end(), [](const Window* window) { return window->isVisible(); });
}

// The answer holds for the moment of the lock; another thread may change the queue right after it.
bool WindowManager::isModalQueued(const Window* dialog) const {
    const std::lock_guard<std::mutex> lock(mImpl->modalMutex);
    const std::vector<Window*>& queue = mImpl->modalQueue;
    return std::find(queue.begin(), queue.end(), dialog) != queue.end();
}

// Both are set on every call, so the two are not shown together, and a mode other than 1 or 2
// hides both.
void WindowManager::setBackdropMode(int mode) {
    mImpl->backdrop.setVisible(mode == 1);
    mImpl->modalBackdrop.setVisible(mode == 2);
}

BlackBoxWindow& WindowManager::getBackdrop() {
    return mImpl->backdrop;
}

BlackBoxWindow& WindowManager::getModalBackdrop() {
    return mImpl->modalBackdrop;
}

Window* WindowManager::getFocused() const {
    return mImpl->focusedWindow;
}

Keyboard* WindowManager::getKeyboard() const {
    return mImpl->keyboard.get();
}

double WindowManager::getIdleSeconds() const {
    return mImpl->activityTimer.elapsedSeconds();
}

// Keys go to the on-screen keyboard object, not down the window tree as pointer events do.
void WindowManager::keyCommand(KeyEvent& event) {
    noteInput();
    mImpl->keyboard->keyCommand(event);
}

void WindowManager::hardwareKeyDown(int code) {
    noteInput();
    mImpl->keyboard->hardwareKeyDown(code);
}

void WindowManager::addAnyClickObserver(AnyClickObserver* observer) {
    if (mImpl->notifying) {
        mImpl->pendingAdd.insert(observer);
    } else {
        mImpl->anyClickObservers.insert(observer);
    }
}

void WindowManager::removeAnyClickObserver(AnyClickObserver* observer) {
    if (mImpl->notifying) {
        // Erasing the entry the notification loop stands on would invalidate its iterator, so the
        // removal waits until the loop has ended.
        mImpl->pendingRemove.insert(observer);
    } else {
        mImpl->anyClickObservers.erase(observer);
    }
}

void WindowManager::requestRelayout() {
    // Sets the flag without asking for a frame; relayout runs whenever the next draw comes.
    mImpl->relayoutRequested = true;
}

void WindowManager::forgetWindow(Window* window) {
    for (WindowManager* manager : liveManagers()) {
        manager->forget(window);
    }
}

// Compares addresses and does not look into the object, so a pointer to a manager already
// destroyed may be passed.
bool WindowManager::isLive(const WindowManager* manager) {
    const std::vector<WindowManager*>& managers = liveManagers();
    return std::find(managers.begin(), managers.end(), manager) != managers.end();
}

// The window may be in the middle of its destruction, so its address is compared but none of its
// methods is called here.
void WindowManager::forget(Window* window) {
    std::vector<Window*>& layer = mImpl->modalLayer;
    layer.erase(std::remove(layer.begin(), layer.end(), window), layer.end());
    unqueueModal(window);
    if (mImpl->focusedWindow == window) {
        // Comes last, because setFocus tells the whole tree and a handler may look at the layer or
        // the queue, which by then no longer hold the window.
        setFocus(nullptr);
    }
}

void WindowManager::setFrenzyMode(bool on) {
    mImpl->frenzy.setOn(on);
}

bool WindowManager::isFrenzyMode() const {
    return mImpl->frenzy.isOn();
}

std::uint64_t WindowManager::getFrenzyStepCount() const {
    return mImpl->frenzy.stepCount();
}

void WindowManager::frenzyStep() {
    mImpl->frenzy.step();
}

Window* WindowManager::topVisibleModal() const {
    const std::vector<Window*>& layer = mImpl->modalLayer;
    // Searches from the back, where the latest window stands. With A visible, B hidden and C
    // visible the result is C; once C is hidden it is A.
    const auto found =
        std::find_if(layer.rbegin(), layer.rend(), [](const Window* window) { return window->isVisible(); });
    return found == layer.rend() ? nullptr : *found;
}

int WindowManager::frenzyRandomX() {
    FrenzyExerciser& frenzy = mImpl->frenzy;
    // The coin is drawn only when a dialog is visible, so the same random source gives a different
    // sequence with and without one.
    if (const Window* dialog = topVisibleModal(); dialog != nullptr && frenzy.draw() % 2 == 0) {
        return frenzy.drawBelow(dialog->width()) + dialog->left();
    }
    return frenzy.drawBelow(width());
}

// Draws its own coin, apart from frenzyRandomX: a point may have its x on the dialog and its y
// anywhere on the screen.
int WindowManager::frenzyRandomY() {
    FrenzyExerciser& frenzy = mImpl->frenzy;
    if (const Window* dialog = topVisibleModal(); dialog != nullptr && frenzy.draw() % 2 == 0) {
        return frenzy.drawBelow(dialog->height()) + dialog->bottom();
    }
    return frenzy.drawBelow(height());
}

void WindowManager::setFrenzyNextStep(std::function<void()> step) {
    mImpl->frenzy.setNextStep(std::move(step));
}

void WindowManager::addFrenzyAction(std::function<void()> action, int weight) {
    mImpl->frenzy.addAction(std::move(action), weight);
}

void WindowManager::setFrenzyRandomSource(std::function<std::uint32_t()> source) {
    mImpl->frenzy.setRandomSource(std::move(source));
}

bool WindowManager::isFrenzyTouch() const {
    return mImpl->frenzy.isTouch();
}

void WindowManager::registerExerciserActions() {
    FrenzyExerciser& frenzy = mImpl->frenzy;
    // Reads the touch setting when an event is made, so a toggle applies to the events created
    // after it.
    const auto event = [this](int x, int y) { return PointerEvent(1, x, y, mImpl->frenzy.isTouch(), 0); };
    addFrenzyAction(
        [&frenzy] {
            frenzy.toggleTouch();
            ZUZ_LOG(zuz::LOG_INFO, DRAW, "Frenzy: toggle isTouch to " << (frenzy.isTouch() ? 1 : 0));
        },
        100);
    addFrenzyAction(
        [this, event] {
            const int x = frenzyRandomX();
            const int y = frenzyRandomY();
            ZUZ_LOG(zuz::LOG_INFO, DRAW, "Frenzy: mouseMove(" << x << ", " << y << ")");
            PointerEvent move = event(x, y);
            mouseMove(move);
        },
        100);
    addFrenzyAction(
        [this, event] {
            // The coordinates are drawn one by one into variables because the order in which
            // function arguments are evaluated is not fixed; a given random source thus yields the
            // same points everywhere.
            const int x1 = frenzyRandomX();
            const int y1 = frenzyRandomY();
            const int x2 = frenzyRandomX();
            const int y2 = frenzyRandomY();
            const int x3 = frenzyRandomX();
            const int y3 = frenzyRandomY();
            ZUZ_LOG(zuz::LOG_INFO, DRAW,
                    "Frenzy: mouseDrag (" << x1 << ", " << y1 << ")-(" << x2 << ", " << y2 << ")-(" << x3 << ", " << y3
                                          << ")");
            PointerEvent down = event(x1, y1);
            mouseDown(down);
            PointerEvent drag = event(x2, y2);
            mouseDrag(drag);
            PointerEvent up = event(x3, y3);
            mouseUp(up);
        },
        100);
    addFrenzyAction(
        [this, event] {
            const int x = frenzyRandomX();
            const int y = frenzyRandomY();
            ZUZ_LOG(zuz::LOG_INFO, DRAW, "Frenzy: mouseClick(" << x << ", " << y << ")");
            PointerEvent down = event(x, y);
            mouseDown(down);
            // A fresh event at the same point: the first was passed by reference, and its handlers
            // may have changed it.
            PointerEvent up = event(x, y);
            mouseUp(up);
        },
        1000);
    addFrenzyAction(
        [this, &frenzy] {
            const int steps = frenzy.drawBelow(5) - 3;
            ZUZ_LOG(zuz::LOG_INFO, DRAW, "Frenzy: mouseWheel(" << steps << ")");
            mouseWheel(steps);
        },
        100);
    addFrenzyAction(
        [this] {
            ZUZ_LOG(zuz::LOG_INFO, DRAW, "Frenzy: mouseCancel");
            mouseCancel();
        },
        100);
    addFrenzyAction(
        [this, &frenzy] {
            const int character = frenzy.drawBelow(256);
            ZUZ_LOG(zuz::LOG_INFO, DRAW, "Frenzy: hardwareKeyDown(" << character << ")");
            hardwareKeyDown(character);
        },
        100);
}

}  // namespace Gui
