#include "navdata/airac/NavigationFileState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace nav {

using State = NavigationFileState::State;

void PrintTo(State state, std::ostream* out) {
    static const char* const kNames[] = {"in use",    "damage reported", "passed its check",
                                         "set aside", "unusable",        "damaged in place"};
    *out << kNames[static_cast<int>(state)];
}

namespace {

/// A step as the manager takes it, and what it answered when it answers.
struct Step {
    const char* name;
    std::function<bool(NavigationFileState&)> take;
};

const Step kDamageMet{"damage met", [](NavigationFileState& file) { return file.damageMet(); }};
const Step kPassedItsCheck{"passed its check", [](NavigationFileState& file) {
                               file.passedItsCheck();
                               return false;
                           }};
const Step kCouldNotSetAside{"could not set aside",
                             [](NavigationFileState& file) { return file.couldNotSetAside(); }};
const Step kSetAside{"set aside", [](NavigationFileState& file) {
                         file.setAside();
                         return false;
                     }};
const Step kCannotBeUsed{"cannot be used", [](NavigationFileState& file) { return file.cannotBeUsed(); }};
const Step kReplaced{"replaced", [](NavigationFileState& file) {
                         file.replaced();
                         return false;
                     }};

/// Brings a new file's state to the state given, the way the manager gets there.
void reach(NavigationFileState& file, State state) {
    switch (state) {
    case State::InUse:
        return;
    case State::DamageReported:
        file.damageMet();
        return;
    case State::PassedItsCheck:
        file.damageMet();
        file.passedItsCheck();
        return;
    case State::SetAside:
        file.damageMet();
        file.setAside();
        return;
    case State::Unusable:
        file.cannotBeUsed();
        return;
    case State::DamagedInPlace:
        file.damageMet();
        file.couldNotSetAside();
        return;
    }
}

struct Transition {
    State from;
    const Step* step;
    State to;
    /// damageMet: the worker is to check the file; couldNotSetAside and cannotBeUsed: the crew is to be told.
    bool answer;
};

class NavigationFileStateTransitions : public ::testing::TestWithParam<Transition> {};

TEST_P(NavigationFileStateTransitions, EachStepLeadsWhereTheCrewAndTheWorkerExpect) {
    const Transition& t = GetParam();
    NavigationFileState file;
    reach(file, t.from);
    ASSERT_EQ(file.state(), t.from);
    EXPECT_EQ(t.step->take(file), t.answer);
    EXPECT_EQ(file.state(), t.to);
}

std::string nameOf(const ::testing::TestParamInfo<Transition>& info) {
    static const char* const kNames[] = {"InUse",    "DamageReported", "PassedItsCheck",
                                         "SetAside", "Unusable",       "DamagedInPlace"};
    std::string name = std::string(kNames[static_cast<int>(info.param.from)]) + "_" + info.param.step->name;
    for (char& c : name) {
        if (c == ' ') c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(
    AllStates, NavigationFileStateTransitions,
    ::testing::Values(
        // Damage is handed to the worker once per file, and only for a file that is read.
        Transition{State::InUse, &kDamageMet, State::DamageReported, true},
        Transition{State::DamageReported, &kDamageMet, State::DamageReported, false},
        Transition{State::PassedItsCheck, &kDamageMet, State::PassedItsCheck, false},
        Transition{State::SetAside, &kDamageMet, State::SetAside, false},
        Transition{State::Unusable, &kDamageMet, State::Unusable, false},
        // A check that finds the file sound speaks only of the file reported.
        Transition{State::InUse, &kPassedItsCheck, State::InUse, false},
        Transition{State::DamageReported, &kPassedItsCheck, State::PassedItsCheck, false},
        Transition{State::SetAside, &kPassedItsCheck, State::SetAside, false},
        // A file that cannot be set aside is told once, where it is, and neither checked nor reported again.
        Transition{State::InUse, &kCouldNotSetAside, State::DamagedInPlace, true},
        Transition{State::DamageReported, &kCouldNotSetAside, State::DamagedInPlace, true},
        Transition{State::PassedItsCheck, &kCouldNotSetAside, State::DamagedInPlace, true},
        Transition{State::DamagedInPlace, &kCouldNotSetAside, State::DamagedInPlace, false},
        Transition{State::DamagedInPlace, &kDamageMet, State::DamagedInPlace, false},
        Transition{State::SetAside, &kCouldNotSetAside, State::SetAside, false},
        Transition{State::Unusable, &kCouldNotSetAside, State::Unusable, false},
        // Setting aside at the start or after a report; an unusable file stays so until a download.
        Transition{State::InUse, &kSetAside, State::SetAside, false},
        Transition{State::DamageReported, &kSetAside, State::SetAside, false},
        Transition{State::PassedItsCheck, &kSetAside, State::SetAside, false},
        Transition{State::Unusable, &kSetAside, State::Unusable, false},
        // The crew is told once that the data cannot be read.
        Transition{State::InUse, &kCannotBeUsed, State::Unusable, true},
        Transition{State::SetAside, &kCannotBeUsed, State::Unusable, false},
        Transition{State::Unusable, &kCannotBeUsed, State::Unusable, false},
        // A file damaged in place was told otherwise: it stays so.
        Transition{State::DamagedInPlace, &kCannotBeUsed, State::DamagedInPlace, false},
        // A new file in the path starts afresh, whatever the old one was.
        Transition{State::DamageReported, &kReplaced, State::InUse, false},
        Transition{State::PassedItsCheck, &kReplaced, State::InUse, false},
        Transition{State::SetAside, &kReplaced, State::InUse, false},
        Transition{State::Unusable, &kReplaced, State::InUse, false},
        Transition{State::DamagedInPlace, &kReplaced, State::InUse, false}),
    nameOf);

TEST(NavigationFileState, TheCrewHearsOfUnreadableDataForAFileSetAsideOrUnusableAndWhereADamagedOneStays) {
    for (const State state : {State::InUse, State::SetAside, State::DamageReported, State::PassedItsCheck,
                              State::Unusable, State::DamagedInPlace}) {
        NavigationFileState file;
        reach(file, state);
        const bool unreadable = state == State::SetAside || state == State::Unusable;
        EXPECT_EQ(file.isUnreadable(), unreadable) << ::testing::PrintToString(state);
        EXPECT_EQ(file.isDamagedInPlace(), state == State::DamagedInPlace) << ::testing::PrintToString(state);
        // Both count as missing: only a download that can take the path mends them.
        EXPECT_EQ(file.isUnusable(), state == State::Unusable || state == State::DamagedInPlace)
            << ::testing::PrintToString(state);
    }
}

TEST(NavigationFileState, DamageMetByManyLookupsAtOnceIsHandedToTheWorkerOnce) {
    NavigationFileState file;
    std::atomic<int> handed{0};
    std::vector<std::thread> lookups;
    for (int i = 0; i < 8; ++i) {
        lookups.emplace_back([&] {
            for (int j = 0; j < 100; ++j) {
                if (file.damageMet()) ++handed;
            }
        });
    }
    for (std::thread& lookup : lookups) lookup.join();
    EXPECT_EQ(handed.load(), 1);
    EXPECT_EQ(file.state(), State::DamageReported);
}

}  // namespace
}  // namespace nav
