#include "platform/linux/MessagePump.h"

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
    std::deque<std::vector<SDL_Event>> batches;
    std::vector<int> waits;
    std::vector<std::string>* journal = nullptr;

    bool poll(SDL_Event& event) override {
        if (batches.empty() || batches.front().empty()) {
            if (!batches.empty()) {
                batches.pop_front();
            }
            return false;
        }
        event = batches.front().front();
        batches.front().erase(batches.front().begin());
        return true;
    }
    void waitFor(int milliseconds) override {
        waits.push_back(milliseconds);
        journal->push_back("wait " + std::to_string(milliseconds));
    }
};

class FakeApp final : public kivplatform::IMainLoopApp {
public:
    std::deque<double> answers;
    std::vector<std::string>* journal = nullptr;
    std::function<void()> onUpdate;

    double Update() override {
        journal->push_back("update");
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
    bool context = true;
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

SDL_Event quitEvent() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

class MessagePumpTest : public ::testing::Test {
protected:
    MessagePumpTest() : translator([] { return KMOD_NONE; }) {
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
    SdlEventTranslator translator;
};

TEST_F(MessagePumpTest, EventsOfTheQuitBatchAreStillDispatched) {
    events.batches = {{key(SDLK_LEFT), quitEvent(), key(SDLK_RIGHT)}};
    pump();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"char 259", "close", "char 260"}));
    EXPECT_TRUE(journal.empty()) << "no update after the quit batch";
}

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

TEST_F(MessagePumpTest, AtMostOneUpdatePerPass) {
    app.answers = {0.0, 0.0};
    events.batches = {{}, {key(SDLK_UP)}, {quitEvent()}};
    pump();
    EXPECT_EQ(journal, (std::vector<std::string>{"update", "draw", "present", "update", "draw", "present"}));
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"char 257", "close"}));
}

TEST_F(MessagePumpTest, MainLoopLogsItsStartAndEndAndDetachesTheSink) {
    kivtest::CapturingLogWriter log;
    events.batches = {{quitEvent()}};
    bool applied = false;
    kivplatform::runMainLoop(app, sink, events, translator, presenter, [&] { applied = true; });
    EXPECT_TRUE(applied);
    ASSERT_EQ(log.lines().size(), 2U);
    EXPECT_EQ(log.lines()[0].text, "Main app loop started\n");
    EXPECT_EQ(log.lines()[1].text, "Main app loop ended\n");

    sink.calls.clear();
    translator.dispatch(key(SDLK_LEFT));
    EXPECT_TRUE(sink.calls.empty()) << "no input reaches the controller after the loop";
}

TEST_F(MessagePumpTest, AnExceptionFromUpdateEndsTheLoopWithTheCriticalLine) {
    kivtest::CapturingLogWriter log;
    app.onUpdate = [] { throw std::runtime_error("update failed"); };
    events.batches = {{}};
    EXPECT_THROW(kivplatform::runMainLoop(app, sink, events, translator, presenter, nullptr), std::runtime_error);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().level, zuz::LOG_CRITICAL);
    EXPECT_EQ(log.lines().back().text, "Main app loop ended by exception!\n");
}

TEST_F(MessagePumpTest, AThrowingHandlerEndsTheRunThroughTheCrashPath) {
    kivtest::TempPlatformFolders folders;
    kivtest::CapturingLogWriter log;
    sink.throwOn = "char 259";
    events.batches = {{key(SDLK_LEFT), quitEvent()}};
    std::vector<std::vector<std::string>> started;
    kivplatform::EntryHooks hooks;
    hooks.resolvePaths = [] { return kivplatform::StartupPaths{"/opt/kiv/bin", "/opt/kiv/", "/home"}; };
    hooks.runWindowAndLoop = [this](const kivplatform::StartupPaths&) {
        kivplatform::runMainLoop(app, sink, events, translator, presenter, nullptr);
    };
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
