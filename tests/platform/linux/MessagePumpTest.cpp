/*
 * Runs the message pump and the main loop on scripted events and scripted update answers, so that
 * each test fixes the exact order of work. The application, the event source and the presenter
 * write to one shared journal, which shows how updates, draws, presents and waits interleave. What
 * the translator makes of the events goes to the recording sink instead. A script has to hold a
 * quit event or cause a throw: once the batches run out, the source keeps answering that nothing
 * is there and the application keeps asking for 0.15 s, so the loop would not end.
 */
#include "platform/linux/MessagePump.h"

#include "platform/linux/CoalescingEventSource.h"
#include "platform/linux/Entry.h"
#include "platform/linux/IEventSource.h"
#include "platform/linux/IFramePresenter.h"
#include "platform/linux/IMainLoopApp.h"
#include "platform/linux/MainLoop.h"
#include "platform/linux/SdlEventTranslator.h"
#include "tests/platform/linux/RecordingInputSink.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempPlatformFolders.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using kivplatform::SdlEventTranslator;

/// Batches of events: each wait ends the batch that was taken before it.
class FakeEventSource final : public kivplatform::IEventSource {
public:
    // An empty inner vector is a pass without events: poll answers false for it once and drops it.
    std::deque<std::vector<SDL_Event>> batches;
    std::vector<int> waits;
    // Has to be set before the first wait, which writes through it; poll does not use it.
    std::vector<std::string>* journal = nullptr;

    bool poll(SDL_Event& event) override {
        // The false answer is what ends a batch: the emptied vector is dropped here, so the next
        // poll starts on the following one. Batches {{A}, {B}} answer A, false, B, false, and
        // false from then on.
        if (batches.empty() || batches.front().empty()) {
            if (!batches.empty()) {
                batches.pop_front();
            }
            return false;
        }
        // Copied out before the erase, which destroys the element.
        event = batches.front().front();
        batches.front().erase(batches.front().begin());
        return true;
    }
    void waitFor(int milliseconds) override {
        // Kept as numbers too, so that a test can compare the waits without the rest of the
        // journal.
        waits.push_back(milliseconds);
        journal->push_back("wait " + std::to_string(milliseconds));
    }
};

class FakeApp final : public kivplatform::IMainLoopApp {
public:
    // What successive updates return, front first, in seconds until the next frame is due: 0.0
    // leads to a draw, 0.15 to a wait of 150 ms. When they are used up, each update answers 0.15.
    std::deque<double> answers;
    std::vector<std::string>* journal = nullptr;
    std::function<void()> onUpdate;

    double Update() override {
        journal->push_back("update");
        // Runs after the journal entry and before an answer is taken, so a hook that throws leaves
        // "update" in the journal and the answers as they were.
        if (onUpdate) {
            onUpdate();
        }
        if (answers.empty()) {
            return 0.15;
        }
        const double answer = answers.front();
        answers.pop_front();
        return answer;
    }
    void Draw() override { journal->push_back("draw"); }
    void stop() override { journal->push_back("stop"); }
};

class FakePresenter final : public kivplatform::IFramePresenter {
public:
    // With false the pump neither draws nor presents, even when an update answers that a frame is
    // due.
    bool context = true;
    // A flag and not a journal entry, so the expected journals need not mention the first frame.
    bool firstDrawn = false;
    std::vector<std::string>* journal = nullptr;

    bool hasGlContext() const override { return context; }
    void presentFrame() override { journal->push_back("present"); }
    void firstFrameDrawn() override { firstDrawn = true; }
};

SDL_Event key(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    return e;
}

// The position is in SDL's window pixels, y down. The sink sees y counted from the bottom: on the
// 800 high screen, y 116 becomes 800 - 1 - 116 = 683.
SDL_Event pressEvent(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The button state decides between "drag" and "move" in the sink's texts, and SDL_TOUCH_MOUSEID as
// which marks a motion that SDL made from a touch.
SDL_Event motionEvent(int x, int y, bool leftDown, int xrel = 0, int yrel = 0, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = xrel;
    e.motion.yrel = yrel;
    e.motion.which = which;
    e.motion.state = leftDown ? SDL_BUTTON_LMASK : 0;
    return e;
}

SDL_Event quitEvent() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

// The translator's callback reads held each time it is called, so a test may set it after
// construction. The fakes get pointers to the journal, which lives in the same fixture and so as
// long as they do.
class MessagePumpTest : public ::testing::Test {
protected:
    MessagePumpTest() : translator([this] { return held; }) {
        events.journal = &journal;
        app.journal = &journal;
        presenter.journal = &journal;
        translator.setSink(&sink);
    }

    void pump() { kivplatform::runMessagePump(app, events, translator, presenter); }

    std::vector<std::string> journal;
    FakeEventSource events;
    FakeApp app;
    FakePresenter presenter;
    kivtest::RecordingInputSink sink;
    SDL_Keymod held = KMOD_NONE;
    SdlEventTranslator translator;
};

// The batch is read to its end even though the quit stands in the middle, so the right arrow
// arrives after "close". The loop then ends before its update, which leaves the journal empty.
TEST_F(MessagePumpTest, EventsOfTheQuitBatchAreStillDispatched) {
    events.batches = {{key(SDLK_LEFT), quitEvent(), key(SDLK_RIGHT)}};
    pump();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"char 259", "close", "char 260"}));
    EXPECT_TRUE(journal.empty()) << "no update after the quit batch";
}

// Pass 1 finds an empty batch and the answer 0.0, so it draws and presents with no wait. Pass 2
// gets 0.15 and waits 150 ms. Pass 3 reads the quit and ends before an update.
TEST_F(MessagePumpTest, AFrameDueIsDrawnAndPresentedWithoutWaiting) {
    app.answers = {0.0, 0.15};
    events.batches = {{}, {}, {quitEvent()}};
    pump();
    EXPECT_EQ(journal, (std::vector<std::string>{"update", "draw", "present", "update", "wait 150"}));
    EXPECT_TRUE(presenter.firstDrawn);
}

TEST_F(MessagePumpTest, IdleWaitsAtMostTheUpdatesAnswer) {
    app.answers = {0.15, 0.0215, -1.0};
    presenter.context = false;
    events.batches = {{}, {}, {}, {quitEvent()}};
    pump();
    EXPECT_EQ(events.waits, (std::vector<int>{150, 21, 0}));
    EXPECT_FALSE(presenter.firstDrawn) << "no context, no frame";
}

// Each of the first two batches gets one update, whether it is empty or holds a key; the quit
// batch gets none.
TEST_F(MessagePumpTest, AtMostOneUpdatePerPass) {
    app.answers = {0.0, 0.0};
    events.batches = {{}, {key(SDLK_UP)}, {quitEvent()}};
    pump();
    EXPECT_EQ(journal, (std::vector<std::string>{"update", "draw", "present", "update", "draw", "present"}));
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"char 257", "close"}));
}

// One row of the table: the scripted batches, and the sink's texts they lead to without the final
// "close". held comes last with a default, so that only a row with a modifier has to name it.
struct CoalescingCase {
    const char* name;
    std::deque<std::vector<SDL_Event>> batches;
    std::vector<std::string> calls;
    SDL_Keymod held = KMOD_NONE;
};

class MessagePumpCoalescingTest : public MessagePumpTest, public ::testing::WithParamInterface<CoalescingCase> {};

// The screen is 800 high: y 100 arrives as 699. Each batch is what waited before one frame.
TEST_P(MessagePumpCoalescingTest, ARunOfMotionsReachesTheControllerAsItsLast) {
    const CoalescingCase& c = GetParam();
    held = c.held;
    events.batches = c.batches;
    // The quit gets a batch of its own: inside a row's last batch it would end the loop without
    // that batch's frame.
    events.batches.push_back({quitEvent()});
    // One 0.0 for each of the row's batches makes each of those passes draw instead of wait. The
    // quit batch needs no answer, as it is not followed by an update.
    app.answers = std::deque<double>(c.batches.size(), 0.0);
    pump();
    std::vector<std::string> expected = c.calls;
    expected.emplace_back("close");
    EXPECT_EQ(sink.calls, expected);
}

// In the first row the motions to 110, 120 and 130 arrive as one drag to 130, with y 115 turned
// into 684, and the release keeps them apart from the later moves. The second row shows that a run
// does not reach across batches. In the last row the pointer goes from y 100 to y 60 with Ctrl
// held, and the 40 pixels arrive as one zoom of -0.2 instead of three smaller ones.
INSTANTIATE_TEST_SUITE_P(
    Table, MessagePumpCoalescingTest,
    ::testing::Values(
        CoalescingCase{"drag_between_press_and_release",
                       {{pressEvent(SDL_MOUSEBUTTONDOWN, 100, 100), motionEvent(110, 105, true), motionEvent(120, 110, true),
                         motionEvent(130, 115, true), pressEvent(SDL_MOUSEBUTTONUP, 131, 116), motionEvent(140, 120, false),
                         motionEvent(150, 125, false)}},
                       {"down 100,699", "drag 130,684", "up 131,683", "move 150,674"}},
        CoalescingCase{"one_motion_a_frame_across_frames",
                       {{motionEvent(1, 0, true), motionEvent(2, 0, true)}, {motionEvent(3, 0, true)}, {motionEvent(4, 0, true)}},
                       {"drag 2,799", "drag 3,799", "drag 4,799"}},
        CoalescingCase{"other_events_end_a_run",
                       {{motionEvent(1, 0, false), key(SDLK_LEFT), motionEvent(2, 0, false), motionEvent(3, 0, false)}},
                       {"move 1,799", "char 259", "move 3,799"}},
        CoalescingCase{"touch_and_mouse_stay_apart",
                       {{motionEvent(1, 0, true), motionEvent(2, 0, true, 0, 0, SDL_TOUCH_MOUSEID),
                         motionEvent(3, 0, true, 0, 0, SDL_TOUCH_MOUSEID), motionEvent(4, 0, true)}},
                       {"drag 1,799", "drag 3,799 touch", "drag 4,799"}},
        CoalescingCase{"ctrl_drag_zooms_by_the_whole_run",
                       {{pressEvent(SDL_MOUSEBUTTONDOWN, 0, 100), motionEvent(0, 90, true), motionEvent(0, 80, true),
                         motionEvent(0, 60, true)}},
                       {"down 0,699 ctrl", "zoom -0.2"},
                       KMOD_LCTRL}),
    [](const auto& info) { return std::string(info.param.name); });

// Position and time come from the last motion, while the relative moves add up: 3 + 1 + 2 = 6
// across and -1 + 0 - 2 = -3 down. Taking them from the last motion alone would lose part of the
// way.
TEST(CoalescingEventSource, TheMergedMotionSumsTheRelativeMovesAndKeepsTheLastTime) {
    std::vector<std::string> journal;
    FakeEventSource source;
    source.journal = &journal;
    SDL_Event first = motionEvent(10, 10, true, 3, -1);
    first.motion.timestamp = 5;
    SDL_Event last = motionEvent(16, 7, true, 2, -2);
    last.motion.timestamp = 9;
    source.batches = {{first, motionEvent(14, 9, true, 1, 0), last}, {motionEvent(1, 1, true)}};
    kivplatform::CoalescingEventSource coalesced(source);

    SDL_Event event{};
    ASSERT_TRUE(coalesced.poll(event));
    EXPECT_EQ(event.motion.x, 16);
    EXPECT_EQ(event.motion.y, 7);
    EXPECT_EQ(event.motion.xrel, 6);
    EXPECT_EQ(event.motion.yrel, -3);
    EXPECT_EQ(event.motion.timestamp, 9U);
    // Finding the end of the run used up the source's one false answer for this batch, so the
    // wrapper has to give it again itself. Asking the source once more would return the next
    // batch's motion and join two frames' events.
    EXPECT_FALSE(coalesced.poll(event)) << "the end of the batch is kept";
    ASSERT_TRUE(coalesced.poll(event));
    EXPECT_EQ(event.motion.x, 1);
    EXPECT_FALSE(coalesced.poll(event));
}

TEST_F(MessagePumpTest, MainLoopLogsItsStartAndEndAndDetachesTheSink) {
    kivtest::CapturingLogWriter log;
    events.batches = {{quitEvent()}};
    bool applied = false;
    // The callback is passed as the last argument and has to have run by the time the loop
    // returns; other tests pass nullptr for it.
    kivplatform::runMainLoop(app, sink, events, translator, presenter, [&] { applied = true; });
    EXPECT_TRUE(applied);
    ASSERT_EQ(log.lines().size(), 2U);
    EXPECT_EQ(log.lines()[0].text, "Main app loop started\n");
    EXPECT_EQ(log.lines()[1].text, "Main app loop ended\n");

    // The loop's own "close" is dropped first, so that an entry found below can only come from the
    // late key, the one that gives "char 259" while a sink is attached.
    sink.calls.clear();
    translator.dispatch(key(SDLK_LEFT));
    EXPECT_TRUE(sink.calls.empty()) << "no input reaches the controller after the loop";
}

TEST_F(MessagePumpTest, AnExceptionFromUpdateEndsTheLoopWithTheCriticalLine) {
    kivtest::CapturingLogWriter log;
    app.onUpdate = [] { throw std::runtime_error("update failed"); };
    // An empty batch lets the first pass go on to the update, where the hook throws. No quit is
    // needed, since the exception ends the loop.
    events.batches = {{}};
    EXPECT_THROW(kivplatform::runMainLoop(app, sink, events, translator, presenter, nullptr), std::runtime_error);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().level, zuz::LOG_CRITICAL);
    EXPECT_EQ(log.lines().back().text, "Main app loop ended by exception!\n");
}

// The sink refuses the first key, so the exception leaves the pump before the quit is dispatched,
// passes through runMainLoop and is caught in runProgram. That starts the crash program and
// returns -1.
TEST_F(MessagePumpTest, AThrowingHandlerEndsTheRunThroughTheCrashPath) {
    kivtest::TempPlatformFolders folders;
    kivtest::CapturingLogWriter log;
    sink.throwOn = "char 259";
    events.batches = {{key(SDLK_LEFT), quitEvent()}};
    std::vector<std::vector<std::string>> started;
    kivplatform::EntryHooks hooks;
    // Fixed paths make the expected crash command predictable: it is the first of them followed by
    // "/Fennick".
    hooks.resolvePaths = [] { return kivplatform::StartupPaths{"/opt/kiv/bin", "/opt/kiv/", "/home"}; };
    hooks.runWindowAndLoop = [this](const kivplatform::StartupPaths&) {
        kivplatform::runMainLoop(app, sink, events, translator, presenter, nullptr);
    };
    // Notes the arguments instead of starting a process.
    hooks.startProgram = [&started](const std::vector<std::string>& arguments) { started.push_back(arguments); };
    const char* argv[] = {"Kiv"};

    EXPECT_EQ(kivplatform::runProgram(1, argv, hooks), -1);

    EXPECT_EQ(started, (std::vector<std::vector<std::string>>{{"/opt/kiv/bin/Fennick", "--crash"}}));
    EXPECT_EQ(sink.calls, std::vector<std::string>{}) << "no close after the failure";
    EXPECT_TRUE(journal.empty()) << "the application is neither updated nor stopped";
    // The failure's lines, in this order, among whatever else the run logs.
    const std::vector<std::pair<int, std::string>> failure = {
        {zuz::LOG_ERROR, "WndProcMain caught exception refused char 259!\n"},
        {zuz::LOG_CRITICAL, "Main app loop ended by exception!\n"},
        {zuz::LOG_CRITICAL, "Application terminated by exception: refused char 259"}};
    // Counts how many of the expected lines were met in their order, with other lines allowed
    // between them. If the third came before the first two, it would be passed over and the count
    // would stop at 2. The bound check comes first because found equals the size once all have
    // been met.
    std::size_t found = 0;
    for (const auto& line : log.lines()) {
        if (found < failure.size() && line.level == failure[found].first && line.text == failure[found].second) {
            ++found;
        }
    }
    EXPECT_EQ(found, failure.size()) << log.all();
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().text, "Main thread ended.");
}

}  // namespace
