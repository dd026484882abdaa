/*
 * Drives a window manager through its public calls and checks how it shows queued dialogs,
 * relayouts, rescales its tree, notifies click observers and measures idle time. Input enters
 * through a GuiDriver, and time comes from the fixture's clock, so idle times can be compared
 * exactly. Dialogs may be queued from other threads, while the test calls showNextModal and hides
 * the focused dialog to make room for the next. Relayout requests wait until draw, which acts on
 * them once the screen has a size.
 */
#include "Zava/Graphics/GUI/Components/BlackBoxWindow.h"
#include "Zava/Graphics/GUI/Components/Keyboard.h"
#include "Zava/Graphics/GUI/Components/WindowManager.h"
#include "Zava/Map/Base/RedrawDemand.h"
#include "framework/display/DisplayScale.h"
#include "tests/Zava/Graphics/GUI/Components/RecordingWindow.h"
#include "tests/support/gui/GuiDriver.h"
#include "tests/support/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <iostream>
#include <map>
#include <memory>
#include <thread>
#include <vector>

namespace windowmanagertest {
namespace {

using namespace std::chrono_literals;

class WindowManagerTest : public kivtest::GuiTest {};

/// A manager that counts its relayouts and can run something inside one.
class CountingManager : public Gui::WindowManager {
public:
    CountingManager() : WindowManager([] { return std::make_unique<Gui::Keyboard>(); }) {}
    // Counts first and then runs the hook, so the hook already sees the new count. The base method
    // is not called: layouts that child windows record under this manager do not come from here.
    void relayout() override {
        ++relayouts;
        if (duringRelayout) {
            duringRelayout();
        }
    }
    int relayouts = 0;
    std::function<void()> duringRelayout;
};

TEST_F(WindowManagerTest, WhatANewManagerIs) {
    auto manager = makeManager();
    EXPECT_EQ(manager->className(), "WindowManager");
    EXPECT_EQ(manager->getWindowManager(), manager.get());
    EXPECT_EQ(manager->size(), (Gui::Size{160, 120}));
    EXPECT_EQ(manager->getModalCenterY(), 60);
    EXPECT_EQ(manager->getMinimumSize(), (Gui::Size{0, 0}));
    EXPECT_TRUE(manager->isUpdateEnabled());
    EXPECT_FALSE(manager->stopObservationsAnimation());
    EXPECT_EQ(manager->absolutePosition(), (Gui::Point{0, 0}));
    ASSERT_NE(manager->getKeyboard(), nullptr);
    EXPECT_FALSE(manager->getKeyboard()->isVisible());
    EXPECT_TRUE(manager->getBackdrop().isVisible());
    EXPECT_TRUE(manager->getModalBackdrop().isVisible());
    EXPECT_EQ(manager->getFocused(), nullptr);
}

TEST_F(WindowManagerTest, AFactoryWithoutCallableIsAProgrammingError) {
    // The constructor itself calls the factory to make the keyboard, so an empty std::function
    // throws here and not at the first use of the keyboard.
    EXPECT_THROW(Gui::WindowManager(Gui::WindowManager::KeyboardFactory()), std::bad_function_call);
}

TEST_F(WindowManagerTest, InputDemandsFramesForHalfASecond) {
    auto manager = makeManager();
    kivtest::GuiDriver driver(*manager);
    const std::vector<std::pair<std::string, std::function<void()>>> inputs = {
        {"press", [&] { driver.press(1, 1); }},     {"drag", [&] { driver.dragTo(2, 2); }},
        {"release", [&] { driver.release(2, 2); }}, {"move", [&] { driver.move(3, 3); }},
        {"wheel", [&] { driver.wheel(1); }},        {"cancel", [&] { driver.cancel(); }},
        {"key", [&] { driver.key('x'); }},          {"command", [&] { driver.command(1); }},
    };
    for (const auto& [name, input] : inputs) {
        SCOPED_TRACE(name);
        // Starts each input from a fresh instance. Otherwise the level and time left by the
        // previous input would satisfy the checks even if this input asked for nothing.
        RedrawDemand::destroyInstance();
        input();
        EXPECT_EQ(RedrawDemand::instance().getLevel(), 2);
        EXPECT_EQ(RedrawDemand::instance().getLastRequest(), clock.nowMilliseconds());
    }
}

TEST_F(WindowManagerTest, DialogsQueuedFromTwoThreadsAreShownOnceEachOneAtATimeOldestFirst) {
    auto manager = makeManager();
    constexpr int PER_THREAD = 10;
    std::vector<std::unique_ptr<RecordingWindow>> dialogs;
    // Makes 21 dialogs: 0 to 9 belong to the first thread, 10 to 19 to the second, and 20 is
    // queued by both.
    for (int index = 0; index < 2 * PER_THREAD + 1; ++index) {
        dialogs.push_back(std::make_unique<RecordingWindow>("Dialog" + std::to_string(index)));
        // Dialogs start hidden, since a visible one in the modal layer would hold back the queue
        // from the first frame.
        dialogs.back()->setVisibleFlag(false);
        manager->addModal(dialogs.back().get());
    }
    Gui::Window* shared = dialogs.back().get();
    const auto queueMany = [&](int first) {
        // With 1000 rounds over ten dialogs, each thread queues each of its own 100 times and the
        // shared one 1000 times. Nothing is shown meanwhile, so the repeats must collapse into one
        // entry per dialog.
        for (int round = 0; round < 1000; ++round) {
            manager->queueModal(dialogs[static_cast<std::size_t>(first + round % PER_THREAD)].get());
            manager->queueModal(shared);
        }
    };
    std::thread one(queueMany, 0);
    std::thread two(queueMany, PER_THREAD);
    one.join();
    two.join();

    std::vector<Gui::Window*> shown;
    // One dialog is shown and hidden per pass, so 21 passes empty the queue and the next finds
    // nothing visible. The limit of 100 ends the loop even if the queue kept producing dialogs.
    for (int frame = 0; frame < 100; ++frame) {
        manager->showNextModal();
        const auto visible = std::count_if(dialogs.begin(), dialogs.end(), [](const auto& d) { return d->isVisible(); });
        ASSERT_LE(visible, 1);
        if (visible == 0) {
            break;
        }
        Gui::Window* current = manager->getFocused();
        ASSERT_NE(current, nullptr);
        EXPECT_TRUE(current->isVisible());
        manager->showNextModal();  // held back while one is visible
        EXPECT_EQ(manager->getFocused(), current);
        shown.push_back(current);
        current->hide();
    }
    ASSERT_EQ(shown.size(), dialogs.size());
    // Maps each dialog to its place in the order shown. emplace refuses a key it already holds,
    // which is how a dialog shown twice is noticed.
    std::map<Gui::Window*, int> position;
    for (std::size_t index = 0; index < shown.size(); ++index) {
        EXPECT_TRUE(position.emplace(shown[index], static_cast<int>(index)).second) << "shown twice";
    }
    // A thread queues its ten dialogs in index order during its first ten rounds, and later
    // repeats must not move them. How the two threads interleave is left to the scheduler, so
    // order is checked only within a thread and the shared dialog is left out.
    for (int index = 0; index + 1 < PER_THREAD; ++index) {
        EXPECT_LT(position[dialogs[static_cast<std::size_t>(index)].get()],
                  position[dialogs[static_cast<std::size_t>(index + 1)].get()]);
        EXPECT_LT(position[dialogs[static_cast<std::size_t>(PER_THREAD + index)].get()],
                  position[dialogs[static_cast<std::size_t>(PER_THREAD + index + 1)].get()]);
    }
}

TEST_F(WindowManagerTest, QueueingWhileDialogsAreShownNeverShowsTwoAtOnce) {
    auto manager = makeManager();
    std::vector<std::unique_ptr<RecordingWindow>> dialogs;
    for (int index = 0; index < 8; ++index) {
        dialogs.push_back(std::make_unique<RecordingWindow>());
        dialogs.back()->setVisibleFlag(false);
        manager->addModal(dialogs.back().get());
    }
    std::atomic<bool> stop{false};
    std::thread producer([&] {
        // Queues the dialogs in turn and on each third round withdraws the one after: round 0
        // queues 0 and withdraws 1, round 3 queues 3 and withdraws 4. The showing thread thus
        // meets a queue that both grows and shrinks under it.
        for (int round = 0; !stop; ++round) {
            manager->queueModal(dialogs[static_cast<std::size_t>(round % 8)].get());
            if (round % 3 == 0) {
                manager->unqueueModal(dialogs[static_cast<std::size_t>((round + 1) % 8)].get());
            }
        }
    });
    int shownCount = 0;
    // Uses the real steady clock, not the fixture's, because the producer runs in real time. If
    // dialogs stop appearing, the loop ends after 60 seconds and the final count fails.
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (shownCount < 500 && std::chrono::steady_clock::now() < deadline) {
        manager->showNextModal();
        const auto visible = std::count_if(dialogs.begin(), dialogs.end(), [](const auto& d) { return d->isVisible(); });
        ASSERT_LE(visible, 1);
        // No focus is a normal outcome here: the queue can be empty at the moment showNextModal
        // looks. Such a pass is not counted.
        if (Gui::Window* current = manager->getFocused()) {
            ++shownCount;
            current->hide();
        }
    }
    stop = true;
    producer.join();
    EXPECT_EQ(shownCount, 500);
}

TEST_F(WindowManagerTest, ADialogHiddenOrDestroyedBeforeItsTurnIsNeverShown) {
    auto manager = makeManager();
    RecordingWindow first;
    RecordingWindow second;
    auto third = std::make_unique<RecordingWindow>();
    for (Gui::Window* dialog : std::vector<Gui::Window*>{&first, &second, third.get()}) {
        dialog->setVisibleFlag(false);
        manager->addModal(dialog);
        manager->queueModal(dialog);
    }
    // Four ways out of the queue meet here: a null that must leave nothing to show, a withdrawn
    // dialog, one destroyed while queued, and the first, which is shown. After the first is
    // hidden, the next call must therefore find nothing, without touching the destroyed window.
    manager->queueModal(nullptr);
    manager->unqueueModal(&second);
    third.reset();
    EXPECT_FALSE(manager->isModalQueued(&second));
    manager->showNextModal();
    EXPECT_EQ(manager->getFocused(), &first);
    first.hide();
    manager->showNextModal();
    EXPECT_EQ(manager->getFocused(), nullptr);
    EXPECT_FALSE(second.isVisible());
}

TEST_F(WindowManagerTest, AShownDialogLosesAPressThatWasUnderWay) {
    auto manager = makeManager();
    RecordingWindow dialog;
    // The position is the top left corner with y growing upwards, so this dialog covers the whole
    // 160 x 120 screen and the press at 50, 50 lands in it.
    dialog.setPosition(0, 120);
    dialog.setSize(160, 120);
    manager->addModal(&dialog);
    drawFrame(*manager);
    kivtest::GuiDriver driver(*manager);
    driver.press(50, 50);
    ASSERT_TRUE(dialog.isPressedInside());
    // The dialog had to be visible to take the press, and has to be hidden again before the queue
    // can show it. The button is never released in between.
    dialog.setVisibleFlag(false);
    manager->queueModal(&dialog);
    manager->showNextModal();
    EXPECT_FALSE(dialog.isPressedInside());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.isFocused());
    EXPECT_TRUE(manager->hasVisibleChild());
    manager->hideAllModals();
    EXPECT_FALSE(manager->hasVisibleChild());
    EXPECT_EQ(manager->getFocused(), nullptr);
}

TEST_F(WindowManagerTest, ADialogWhoseFocusNewsHideAnotherDialogDoesNotDeadlock) {
    auto manager = makeManager();
    class Hider : public RecordingWindow {
    public:
        Hider(Gui::WindowManager& manager, Gui::Window& other) : mManager(manager), mOther(other) {}
        // Calls back into the queue from inside showNextModal, on the same thread. A manager that
        // held a non-recursive lock on its queue while giving out focus news would block here for
        // good. The check for itself keeps news about other windows from triggering the calls
        // again.
        void focusChanged(Gui::Window* focused) override {
            RecordingWindow::focusChanged(focused);
            if (focused == this) {
                // What a dialog's hide does: take it out of the queue, then hide.
                mManager.unqueueModal(&mOther);
                mOther.hide();
                mManager.queueModal(&mOther);
            }
        }

    private:
        Gui::WindowManager& mManager;
        Gui::Window& mOther;
    };
    RecordingWindow other;
    Hider hider(*manager, other);
    for (Gui::Window* dialog : {static_cast<Gui::Window*>(&hider), static_cast<Gui::Window*>(&other)}) {
        dialog->setVisibleFlag(false);
        manager->addModal(dialog);
        manager->queueModal(dialog);
    }
    // No OpenGL on the way: the manager may be driven from another thread to bound a deadlock.
    auto done = std::async(std::launch::async, [&] { manager->showNextModal(); });
    // A future from std::async waits for its task when destroyed, so a plain failed assertion
    // would hang on leaving the test. Aborting is what turns a deadlock into a visible failure.
    if (done.wait_for(30s) != std::future_status::ready) {
        std::cerr << "showNextModal deadlocked\n";
        std::abort();
    }
    EXPECT_EQ(manager->getFocused(), &hider);
    // The hider withdrew the other dialog and queued it again, so it must still be waiting for its
    // turn after the call.
    EXPECT_TRUE(manager->isModalQueued(&other));
}

TEST_F(WindowManagerTest, AnyClickObserversChangedWhileNotifiedTakeEffectAfterwards) {
    auto manager = makeManager();
    struct Observer : Gui::WindowManager::AnyClickObserver {
        void anyClick(Gui::PointerEvent& event) override {
            ++calls;
            lastX = event.x;
            if (onClick) {
                onClick();
            }
        }
        int calls = 0;
        int lastX = 0;
        std::function<void()> onClick;
    };
    Observer leaving;
    Observer arriving;
    Observer stayer;
    Observer fleeting;
    // Changes the observer list from within a notification in three ways: removes the observer
    // being called, adds a new one, and adds one that is removed again at once. The stayer,
    // registered behind it, must still be reached in the same round.
    leaving.onClick = [&] {
        manager->removeAnyClickObserver(&leaving);
        manager->addAnyClickObserver(&arriving);
        manager->addAnyClickObserver(&fleeting);
        manager->removeAnyClickObserver(&fleeting);
    };
    manager->addAnyClickObserver(&leaving);
    manager->addAnyClickObserver(&stayer);
    kivtest::GuiDriver driver(*manager);
    driver.press(7, 8);
    EXPECT_EQ(leaving.calls, 1);
    EXPECT_EQ(stayer.calls, 1);
    // Added during this press, so it hears nothing until the next one.
    EXPECT_EQ(arriving.calls, 0);
    EXPECT_EQ(stayer.lastX, 7);
    driver.release(7, 8);
    EXPECT_EQ(stayer.calls, 1);  // presses only

    // The changes now apply: the one that left stays at 1 call, the new one gets its first, the
    // stayer its second, and the one added and removed in the same round gets none.
    driver.press(9, 9);
    EXPECT_EQ(leaving.calls, 1);
    EXPECT_EQ(arriving.calls, 1);
    EXPECT_EQ(stayer.calls, 2);
    EXPECT_EQ(fleeting.calls, 0);
}

TEST_F(WindowManagerTest, ARelayoutRequestedWhileRelayoutRunsRunsOnceMore) {
    CountingManager manager;
    // The size has to come first, because draw does no relayout while the screen has none. The
    // second draw then shows that a relayout happens on request and not per frame.
    manager.screenResized(160, 120);
    manager.draw();
    ASSERT_EQ(manager.relayouts, 1);
    manager.draw();
    EXPECT_EQ(manager.relayouts, 1);

    // Two requests before a draw are merged into one relayout, hence the count of 2 and not 3
    // after the next draw.
    manager.requestRelayout();
    manager.requestRelayout();
    manager.duringRelayout = [&manager] {
        manager.duringRelayout = nullptr;
        std::thread other([&manager] { manager.requestRelayout(); });
        other.join();
    };
    // The other thread is joined inside the hook, so its request surely arrives before this
    // relayout ends. It must survive to the next draw, giving 3. A manager that cleared its
    // pending mark after the relayout would lose it.
    manager.draw();
    EXPECT_EQ(manager.relayouts, 2);
    manager.draw();
    EXPECT_EQ(manager.relayouts, 3);
    manager.draw();
    EXPECT_EQ(manager.relayouts, 3);
}

TEST_F(WindowManagerTest, ScreenResizedActsOnlyOnANewSizeOrScale) {
    CountingManager manager;
    RecordingWindow window;
    manager.addChild(&window);
    manager.screenResized(160, 120);
    manager.draw();
    ASSERT_EQ(manager.relayouts, 1);
    // Taken as a baseline, since the number of layouts the first draw causes is not what is
    // tested. Repeating the size must add none, and the new width exactly one.
    const int layouts = window.layouts;

    manager.screenResized(160, 120);
    manager.draw();
    EXPECT_EQ(manager.relayouts, 1);
    EXPECT_EQ(window.layouts, layouts);

    manager.screenResized(150, 120);
    EXPECT_EQ(manager.size(), (Gui::Size{150, 120}));
    manager.draw();
    EXPECT_EQ(manager.relayouts, 2);
    EXPECT_EQ(window.layouts, layouts + 1);

    DisplayScale::getInstance().setHmiScale(1.5);
    manager.screenResized(150, 120);  // same size, new scale
    manager.draw();
    EXPECT_EQ(manager.relayouts, 3);
}

// Hidden windows are included because nothing else would bring their measures up to date when they
// are shown later. The child has a hidden parent, so it is reached only if the walk passes through
// hidden windows.
TEST_F(WindowManagerTest, AScaleChangeRescalesTheWholeTreeHiddenWindowsToo) {
    auto manager = makeManager();
    RecordingWindow shown;
    RecordingWindow hidden;
    RecordingWindow hiddenChild;
    hidden.addChild(&hiddenChild);
    hidden.setVisibleFlag(false);
    manager->addChild(&shown);
    manager->addChild(&hidden);
    drawFrame(*manager);
    EXPECT_EQ(shown.rescales, 1);  // the first draw sees a scale
    EXPECT_EQ(hiddenChild.rescales, 1);
    drawFrame(*manager);
    EXPECT_EQ(shown.rescales, 1);

    DisplayScale::getInstance().setHmiScale(2.0);
    drawFrame(*manager);
    EXPECT_EQ(shown.rescales, 2);
    EXPECT_EQ(hidden.rescales, 2);
    EXPECT_EQ(hiddenChild.rescales, 2);
    EXPECT_EQ(hiddenChild.getMargin(), 3);
}

TEST_F(WindowManagerTest, NothingButTheErrorCheckWhileTheScreenHasNoSize) {
    CountingManager manager;
    RecordingWindow window;
    manager.addChild(&window);
    manager.draw();
    EXPECT_EQ(manager.relayouts, 0);
    EXPECT_EQ(window.rescales, 0);
    EXPECT_EQ(window.layouts, 0);
    // One zero side is enough to count as no size: 0 x 50 still leaves draw without a relayout.
    manager.screenResized(0, 50);
    manager.draw();
    EXPECT_EQ(manager.relayouts, 0);
}

TEST_F(WindowManagerTest, IdleSecondsFollowTheClock) {
    auto manager = makeManager();
    EXPECT_EQ(manager->getIdleSeconds(), 0.0);
    clock.advance(1500ms);
    EXPECT_DOUBLE_EQ(manager->getIdleSeconds(), 1.5);
    // Any input restarts the count, here a wheel. The 2 ms step afterwards shows that the result
    // keeps fractions of a second.
    kivtest::GuiDriver(*manager).wheel(1.0);
    EXPECT_EQ(manager->getIdleSeconds(), 0.0);
    clock.advance(2ms);
    EXPECT_DOUBLE_EQ(manager->getIdleSeconds(), 0.002);
}

TEST_F(WindowManagerTest, BackdropsFollowTheModeAndTheFirstClearsTheFocusOnClick) {
    auto manager = makeManager();
    RecordingWindow screen;
    screen.setPosition(0, 120);
    screen.setSize(160, 120);
    // The screen is added before the backdrops, so they lie above it and are offered input first.
    // The click below depends on this order.
    manager->addChild(&screen);
    manager->addChild(&manager->getBackdrop());
    manager->addChild(&manager->getModalBackdrop());
    // Mode 1 shows only the first backdrop and mode 2 only the modal one. Mode 0 and an unknown
    // value such as 7 show neither.
    for (const auto& [mode, first, second] :
         std::vector<std::tuple<int, bool, bool>>{{0, false, false}, {1, true, false}, {2, false, true}, {7, false, false}}) {
        manager->setBackdropMode(mode);
        EXPECT_EQ(manager->getBackdrop().isVisible(), first) << mode;
        EXPECT_EQ(manager->getModalBackdrop().isVisible(), second) << mode;
    }
    manager->setBackdropMode(1);
    drawFrame(*manager);
    EXPECT_EQ(manager->getBackdrop().size(), (Gui::Size{160, 120}));
    screen.requestFocus();
    kivtest::GuiDriver driver(*manager);
    // The visible backdrop takes the click, so the screen below counts no press, and the focus it
    // had is cleared. Moves and wheels are taken too.
    EXPECT_TRUE(driver.click(80, 60).handled);
    EXPECT_EQ(screen.presses, 0);
    EXPECT_EQ(manager->getFocused(), nullptr);
    EXPECT_TRUE(driver.move(80, 60).handled);
    EXPECT_TRUE(driver.wheel(1.0));
}

TEST_F(WindowManagerTest, RemoveAllChildrenEmptiesTheModalLayer) {
    auto manager = makeManager();
    RecordingWindow dialog;
    // Added without queueing, so it counts as a visible child at once. Removal must also clear its
    // parent pointer, which would otherwise still name the manager.
    manager->addModal(&dialog);
    EXPECT_TRUE(manager->hasVisibleChild());
    manager->removeAllChildren();
    EXPECT_FALSE(manager->hasVisibleChild());
    EXPECT_EQ(dialog.getParent(), nullptr);
}

}  // namespace
}  // namespace windowmanagertest
