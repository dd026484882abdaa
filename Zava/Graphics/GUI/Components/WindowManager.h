#pragma once

#include "Zava/Graphics/GUI/Components/WindowCollection.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class FrameKeeper;

namespace Gui {

class BlackBoxWindow;
class Keyboard;
struct KeyEvent;

/// The root of the window tree and the GUI's entry for each frame and each
/// input event: routes pointer input down the tree and keys through the
/// on-screen keyboard, keeps the focus, shows queued dialogs one at a time,
/// tells observers of every press and measures idle time. Its frame is the
/// screen. GUI thread only, except queueModal, unqueueModal and requestRelayout.
class WindowManager : public WindowCollection {
public:
    /// Told of every press anywhere on the screen, before the tree sees it.
    class AnyClickObserver {
    public:
        virtual ~AnyClickObserver() = default;
        virtual void anyClick(PointerEvent& event) = 0;
    };

    using KeyboardFactory = std::function<std::unique_ptr<Keyboard>()>;

    /// The factory must hold a callable (an empty one throws std::bad_function_call).
    explicit WindowManager(const KeyboardFactory& keyboardFactory);

    // The collection's operations, in their order.
    std::string className() const override;
    ~WindowManager() override;
    WindowManager* getWindowManager() override { return this; }
    /// Also empties the modal layer.
    void removeAllChildren() override;
    /// The frame's GUI pass over the whole screen. A frame that would draw
    /// exactly what the kept one drew, with no texture changed since, puts the
    /// kept picture back instead (FrameKeeper).
    void draw() override;
    /// The kept picture of the whole frame, for its counts.
    const FrameKeeper& frameKeeper() const;
    void update(double seconds) override;
    int width() const override;
    int height() const override;
    void screenResized(int width, int height) override;
    void childChangedSize(Window* child) override;
    Point absolutePosition() const override;
    void mouseDown(PointerEvent& event) override;
    void mouseUp(PointerEvent& event) override;
    void mouseDrag(PointerEvent& event) override;
    void mouseMove(PointerEvent& event) override;
    bool mouseWheel(double steps) override;
    void mouseCancel() override;

    // The manager's own operations, in their order.
    /// While false the application skips its per-frame model update.
    virtual bool isUpdateEnabled();
    /// Focuses the window (none clears the focus) and tells the whole tree.
    virtual void setFocus(Window* window);
    /// The smallest size of the program's window.
    virtual Size getMinimumSize();
    /// The line on which dialogs centred on the screen are centred.
    virtual int getModalCenterY();
    /// Run by the next draw after requestRelayout.
    virtual void relayout();
    /// Stops the map's observations animation when this manager has one; false otherwise.
    virtual bool stopObservationsAnimation();

    /// A top-level window on top of the others whose visibility holds back queued dialogs.
    void addModal(Window* window);
    /// Any thread; a dialog already queued keeps its one place.
    void queueModal(Window* dialog);
    /// Any thread; removes the dialog's place in the queue.
    void unqueueModal(Window* dialog);
    /// Shows the oldest queued dialog unless a window of the modal layer is visible; once per frame.
    void showNextModal();
    /// Closes a shown dialog and shows the replacement at once in its place, ahead of the queue: no frame passes
    /// without a dialog, so no queued one comes between and no press reaches the windows behind.
    void showInPlaceOf(Window* shown, Window* replacement);
    void hideAllModals();
    /// A window of the modal layer is visible.
    bool hasVisibleChild() const;
    bool isModalQueued(const Window* dialog) const;
    /// 0 hides both backdrops, 1 shows the first, 2 the one under dialogs.
    void setBackdropMode(int mode);
    BlackBoxWindow& getBackdrop();
    BlackBoxWindow& getModalBackdrop();
    Window* getFocused() const;
    Keyboard* getKeyboard() const;
    /// Seconds since the last input.
    double getIdleSeconds() const;
    void keyCommand(KeyEvent& event);
    /// A character or special code of a hardware keyboard.
    void hardwareKeyDown(int code);
    /// Changes asked for while observers are told take effect afterwards.
    void addAnyClickObserver(AnyClickObserver* observer);
    void removeAnyClickObserver(AnyClickObserver* observer);
    /// Any thread; the next draw runs relayout once.
    void requestRelayout();

    /// The random-input stress mode: one action per frame while on.
    void setFrenzyMode(bool on);
    bool isFrenzyMode() const;
    /// The stored next step, else one random action by weight.
    void frenzyStep();
    /// How many steps the exerciser has taken in this manager's life.
    std::uint64_t getFrenzyStepCount() const;
    /// On the topmost visible dialog of the modal layer for about half of the draws, else anywhere on the screen.
    int frenzyRandomX();
    int frenzyRandomY();
    /// Run by the next step instead of a random action; replaces any stored one.
    void setFrenzyNextStep(std::function<void()> step);
    /// The weight must be positive.
    void addFrenzyAction(std::function<void()> action, int weight);
    /// Every random choice of the stress mode; empty restores the seeded default.
    void setFrenzyRandomSource(std::function<std::uint32_t()> source);
    /// Whether the stress mode's pointer events claim to come from touch.
    bool isFrenzyTouch() const;

    /// Every live manager lets go of a window that is being destroyed.
    static void forgetWindow(Window* window);
    /// Whether the manager still exists: observers outliving theirs must not call it.
    static bool isLive(const WindowManager* manager);

private:
    class Implementation;

    /// Every input asks for frames, restarts the idle time and draws the next frame in full.
    void noteInput();
    /// Once the keyboard opens, closes or changes its page height, the shown dialogs are placed for it.
    void placeDialogsForKeyboard();
    void drawWindows(int screenWidth, int screenHeight);
    void notifyAnyClickObservers(PointerEvent& event);
    void forget(Window* window);
    /// The random-input exerciser registers its actions here.
    void registerExerciserActions();
    /// The topmost visible window of the modal layer, or none.
    Window* topVisibleModal() const;

    std::unique_ptr<Implementation> mImpl;
};

}  // namespace Gui
