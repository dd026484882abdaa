/*
 * Exercises a registry that keeps, under a name, a list of bindings made of a context pointer and
 * a function, and calls them with that pointer. The test callback notes its tag in its own
 * Recorder and in a journal shared by the recorders, which shows the order of calls across
 * contexts.
 */
#include "weather/store/Callbacks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Recorder {
    std::vector<std::string> calls;
    std::string tag;
};

// A callback receives nothing but its context, so the fixture's journal is reached through this
// pointer. It is set only while a test runs.
std::vector<std::string>* gJournal = nullptr;

void record(void* context) {
    auto* recorder = static_cast<Recorder*>(context);
    recorder->calls.push_back(recorder->tag);
    if (gJournal != nullptr) {
        gJournal->push_back(recorder->tag);
    }
}

class CallbacksTest : public ::testing::Test {
protected:
    void SetUp() override { gJournal = &journal; }
    void TearDown() override { gJournal = nullptr; }

    Zava::Callbacks callbacks;
    std::vector<std::string> journal;
};

TEST_F(CallbacksTest, CallsBindingsOfTheNameInRegistrationOrderAndSkipsNullFunctions) {
    Recorder a{{}, "a"};
    Recorder b{{}, "b"};
    callbacks.registerCallback("MetRadar", {&a, &record});
    callbacks.registerCallback("MetRadar", {&b, nullptr});
    callbacks.registerCallback("MetRadar", {&b, &record});
    // The same binding registered again is kept and called again, hence a, b, a.
    callbacks.registerCallback("MetRadar", {&a, &record});
    callbacks.registerCallback("Winds", {&b, &record});

    callbacks.call("MetRadar");
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "a"}));

    journal.clear();
    callbacks.call("Lightning");
    EXPECT_TRUE(journal.empty());

    callbacks.callAll();
    EXPECT_EQ(journal, (std::vector<std::string>{"a", "b", "a", "b"}));
}

TEST_F(CallbacksTest, UnregisterRemovesTheContextFromEveryNameAndDropsEmptyNames) {
    Recorder a{{}, "a"};
    Recorder b{{}, "b"};
    callbacks.registerCallback("MetRadar", {&a, &record});
    callbacks.registerCallback("Winds", {&a, &record});
    callbacks.registerCallback("Winds", {&b, &record});

    // Removal goes by context pointer alone. MetRadar is left without bindings and vanishes, while
    // Winds keeps that of b.
    callbacks.unregisterCallbacks(&a);

    EXPECT_FALSE(callbacks.hasName("MetRadar"));
    callbacks.call("MetRadar");
    callbacks.call("Winds");
    EXPECT_EQ(journal, (std::vector<std::string>{"b"}));
}

struct Reentrant {
    Zava::Callbacks* callbacks;
    Recorder* late;
    int calls = 0;
};

void registerMore(void* context) {
    auto* self = static_cast<Reentrant*>(context);
    ++self->calls;
    // Growing the list being called must neither crash nor call the new binding now.
    for (int i = 0; i < 50; ++i) {
        self->callbacks->registerCallback("MetRadar", {self->late, &record});
    }
}

TEST_F(CallbacksTest, ACallbackMayRegisterUnderTheNameBeingCalled) {
    Recorder late{{}, "late"};
    Reentrant reentrant{&callbacks, &late};
    callbacks.registerCallback("MetRadar", {&reentrant, &registerMore});

    callbacks.call("MetRadar");
    EXPECT_EQ(reentrant.calls, 1);
    EXPECT_TRUE(late.calls.empty());

    callbacks.call("MetRadar");
    EXPECT_EQ(reentrant.calls, 2);
    // The 50 bindings added during the first call run now; the 50 added during this second call
    // wait, so the count is 50 and not 100.
    EXPECT_EQ(late.calls.size(), 50u);
}

}  // namespace
