/*
 * Runs a table of events against each state the status window can tell, and compares both the
 * answer given and the state reached. For every pair a new object is brought to its starting state
 * through its public calls, the event is applied, and the result is joined into one string such as
 * "yes, progress". That string is compared with the table's entry for the state. The order of the
 * list of states therefore fixes the order of outcomes in each row.
 */
#include "Zava/Zava_Main/StatusWindowNews.h"

#include "messaging/efb/IEfbClient.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

// Every event from every state the status window can tell, and what the window is asked to do.

namespace {

using Tells = StatusWindowNews::Tells;
using Frames = StatusWindowNews::Frames;

// The outcomes are matched to these by position, so reordering this list means reordering every
// row that is not the same throughout.
constexpr std::array<Tells, 6> kFrom = {
    Tells::kNothing, Tells::kProgress, Tells::kWaitingForConnection, Tells::kWaitingForGroundService,
    Tells::kFailed,  Tells::kUpToDate};

std::string name(Tells tells) {
    switch (tells) {
        case Tells::kNothing:
            return "nothing";
        case Tells::kProgress:
            return "progress";
        case Tells::kWaitingForConnection:
            return "waiting for the connection";
        case Tells::kWaitingForGroundService:
            return "waiting for the ground service";
        case Tells::kFailed:
            return "failed";
        case Tells::kUpToDate:
            return "up to date";
    }
    // Reached only by a value outside the enumerators; the switch has no default, which lets
    // compilers warn when a new state is not named here.
    return "?";
}

std::string name(Frames frames) {
    switch (frames) {
        case Frames::kWaitStays:
            return "the wait stays";
        case Frames::kReplaceTheWait:
            return "replace the wait";
        case Frames::kShowProgress:
            return "show progress";
    }
    return "?";
}

/// Reaches the state as the reports of a download do.
StatusWindowNews reach(Tells tells) {
    // A new object already tells nothing, so that state needs no call.
    StatusWindowNews news;
    switch (tells) {
        case Tells::kNothing:
            break;
        case Tells::kProgress:
            news.downloadStarts();
            break;
        case Tells::kWaitingForConnection:
            news.downloadEnded(zuz::com::IEfbClient::kInterruptedText);
            break;
        case Tells::kWaitingForGroundService:
            // One of several texts that lead to this wait; the table below tries the others as
            // events.
            news.downloadEnded(zuz::com::IEfbClient::kNotAnsweringText);
            break;
        case Tells::kFailed:
            // Stands for any error text that is neither empty nor one of the client's named ones:
            // those lead to other states.
            news.downloadEnded("Timeout");
            break;
        case Tells::kUpToDate:
            news.upToDateTold();
            break;
    }
    return news;
}

std::string yesNo(bool answer) {
    return answer ? "yes" : "no";
}

/// One event; its answer to the controller, empty where it gives none.
struct Event {
    const char* name;
    // Takes the object by reference, because the state it leaves behind is read after the call.
    std::function<std::string(StatusWindowNews&)> happen;
    /// "answer, state after" from each state of kFrom, in its order.
    std::array<const char*, 6> outcomes;
};

// For events that end in the same state wherever they begin. The outcome starts with ", " when the
// event gives no answer.
constexpr std::array<const char*, 6> all(const char* outcome) {
    return {outcome, outcome, outcome, outcome, outcome, outcome};
}

}  // namespace

TEST(StatusWindowNewsTest, EachEventMovesWhatTheWindowTellsFromEveryState) {
    // The returned function runs later, from the table, so it holds its own copy of the fraction.
    const auto frames = [](float fraction) {
        return [fraction](StatusWindowNews& news) { return name(news.framesCome(fraction)); };
    };
    const auto ended = [](std::string error) {
        // Copies the text for the same reason: the parameter is gone by the time the event
        // happens.
        return [error](StatusWindowNews& news) {
            news.downloadEnded(error);
            return std::string();
        };
    };
    // A wait is sticky. A download start answers no and leaves it, and so does a fraction of 0; a
    // fraction above 0 replaces it. At 1 the state falls back to nothing. An ended download
    // overrides any state, with its text choosing the new one. Giving up the request clears only
    // the two waits, while a lost connection clears everything except them.
    const std::vector<Event> events = {
        // From:                  nothing, progress, waiting for the connection, waiting for the ground service,
        //                        failed, up to date.
        {"a download starts",
         [](StatusWindowNews& news) { return yesNo(news.downloadStarts()); },
         {"yes, progress", "yes, progress", "no, waiting for the connection", "no, waiting for the ground service",
          "yes, progress", "yes, progress"}},
        {"a try taken again, no frame yet",
         frames(0.0f),
         {"show progress, progress", "show progress, progress", "the wait stays, waiting for the connection",
          "the wait stays, waiting for the ground service", "show progress, progress", "show progress, progress"}},
        {"half the frames",
         frames(0.5f),
         {"show progress, progress", "show progress, progress", "replace the wait, progress",
          "replace the wait, progress", "show progress, progress", "show progress, progress"}},
        {"every frame",
         frames(1.0f),
         {"show progress, nothing", "show progress, nothing", "replace the wait, nothing", "replace the wait, nothing",
          "show progress, nothing", "show progress, nothing"}},
        {"the weather is in",
         [](StatusWindowNews& news) {
             // There is no answer to report, so the empty string leaves just ", nothing" to
             // compare.
             news.weatherIn();
             return std::string();
         },
         all(", nothing")},
        {"nothing is asked any more", ended(""), all(", nothing")},
        {"cut", ended(zuz::com::IEfbClient::kInterruptedText), all(", waiting for the connection")},
        {"refused", ended(zuz::com::IEfbClient::kNotAnsweringText), all(", waiting for the ground service")},
        {"refused by the broker", ended(zuz::com::IEfbClient::kRefusingText), all(", waiting for the ground service")},
        {"not confirmed", ended(zuz::com::IEfbClient::kNotConfirmingText), all(", waiting for the ground service")},
        {"not going out", ended(zuz::com::IEfbClient::kNotGoingOutText), all(", waiting for the ground service")},
        {"ended otherwise", ended("Timeout"), all(", failed")},
        {"the request is given up",
         [](StatusWindowNews& news) { return yesNo(news.requestGivenUp()); },
         {"no, nothing", "no, progress", "yes, nothing", "yes, nothing", "no, failed", "no, up to date"}},
        {"the connection is down",
         [](StatusWindowNews& news) { return yesNo(news.connectionDown()); },
         {"yes, nothing", "yes, nothing", "no, waiting for the connection", "no, waiting for the ground service",
          "yes, nothing", "yes, nothing"}},
        {"up to date is told",
         [](StatusWindowNews& news) {
             news.upToDateTold();
             return std::string();
         },
         all(", up to date")},
    };
    // Fifteen events from six states make 90 pairs, each named in the trace when it fails.
    for (const Event& event : events) {
        for (std::size_t i = 0; i < kFrom.size(); ++i) {
            SCOPED_TRACE(std::string(event.name) + " from " + name(kFrom[i]));
            // Built anew for each pair, so no event sees what an earlier one left behind.
            StatusWindowNews news = reach(kFrom[i]);
            // Stops the test if the starting state was not reached, since the outcome would then
            // be compared with the wrong column.
            ASSERT_EQ(news.tells(), kFrom[i]);

            // Kept as its own statement so that the event has happened before tells() is read;
            // within one expression that order would not be guaranteed.
            const std::string answer = event.happen(news);

            // Half the frames from a wait for the connection, for example, answers "replace the
            // wait" and leaves progress, which is entry 2 of that row.
            EXPECT_EQ(answer + ", " + name(news.tells()), event.outcomes[i]);
            // Checked after every pair, so waits() can never drift from the two waiting states.
            EXPECT_EQ(news.waits(),
                      news.tells() == Tells::kWaitingForConnection || news.tells() == Tells::kWaitingForGroundService);
        }
    }
}
