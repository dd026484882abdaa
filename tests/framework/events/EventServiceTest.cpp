/*
 * Checks event dispatch by id. Handlers are registered by address under the hash of an event
 * type's name, and fire() hands the shared event to those listed under the given id, in the order
 * of registration. Recording handlers write into a call list shared by the test, while a capturing
 * log writer collects the service's messages from its construction on. Registered handlers are
 * declared before the service, so they outlive it.
 */
#include "framework/events/EventBase.h"
#include "framework/events/EventHandler.h"
#include "framework/events/EventId.h"
#include "framework/events/EventService.h"
#include "framework/logger/Logger.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace evnt {
namespace {

struct PingEvent : EventBase {
    PingEvent() : EventBase("PingEvent") {}
};
// Has the same event name as its base but a type id of its own, which lets a test tell matching by
// id from matching by name or base class.
struct DerivedPingEvent : PingEvent {};

// Records the order of calls across handlers in a shared log.
class RecordingHandler final : public EventHandler {
public:
    // The call list is held by reference and must outlive the handler.
    RecordingHandler(std::string name, std::uint32_t id, std::vector<std::string>& calls)
        : EventHandler(std::move(name), id), mCalls(calls) {}
    void handleEvent(const std::shared_ptr<EventBase>& event) override {
        mCalls.push_back(getName() + ":" + event->getName());
        // Keeping the shared pointer lets a test compare addresses and see that the event was not
        // copied.
        lastEvent = event;
    }
    std::shared_ptr<EventBase> lastEvent;

private:
    std::vector<std::string>& mCalls;
};

// Fails on each event, to show what becomes of the handlers registered after it.
class ThrowingHandler final : public EventHandler {
public:
    explicit ThrowingHandler(std::uint32_t id) : EventHandler("thrower", id) {}
    void handleEvent(const std::shared_ptr<EventBase>&) override { throw std::runtime_error("boom"); }
};

TEST(EventIdTest, Fnv1aOfTypeName) {
    // Hashing no characters leaves the FNV-1a start value unchanged.
    EXPECT_EQ(fnv1a32(""), 2166136261u);
    EXPECT_EQ(fnv1a32("a"), 0xE40C292Cu);
    EXPECT_EQ(fnv1a32("foobar"), 0xBF9CF968u);
    EXPECT_EQ(eventIdOf<PingEvent>(), eventIdOf<PingEvent>());
    // The hashed text is the fully qualified type name, the unnamed namespace included. Renaming
    // PingEvent or moving it to another namespace changes its id, and this expectation with it.
    EXPECT_EQ(eventIdOf<PingEvent>(), fnv1a32("evnt::(anonymous namespace)::PingEvent"));
    EXPECT_NE(eventIdOf<PingEvent>(), eventIdOf<DerivedPingEvent>());
}

TEST(EventServiceTest, DeliversInRegistrationOrderWithTheSamePointer) {
    std::vector<std::string> calls;
    const auto id = eventIdOf<PingEvent>();
    RecordingHandler first("first", id, calls);
    RecordingHandler second("second", id, calls);
    EventService service;
    service.registerHandler(&first);
    service.registerHandler(&second);
    kivtest::CapturingLogWriter log;

    const std::shared_ptr<EventBase> event = std::make_shared<PingEvent>();
    service.fire(id, event);

    EXPECT_EQ(calls, (std::vector<std::string>{"first:PingEvent", "second:PingEvent"}));
    EXPECT_EQ(first.lastEvent.get(), event.get());
    // The line is written once for each fire(), not once for each handler: two handlers were
    // called here.
    EXPECT_EQ(log.all(), "Fireing Handler for Event: name=\"PingEvent\" \n");
    EXPECT_EQ(log.lines().at(0).level, zuz::LOG_DEBG);
    EXPECT_EQ(log.lines().at(0).module, zuz::MODULE_MAIN);
}

TEST(EventServiceTest, UnknownIdWritesNotFound) {
    std::vector<std::string> calls;
    RecordingHandler handler("h", eventIdOf<PingEvent>(), calls);
    EventService service;
    service.registerHandler(&handler);
    kivtest::CapturingLogWriter log;
    // No matching by base class: the derived id finds nothing.
    service.fire(eventIdOf<DerivedPingEvent>(), std::make_shared<DerivedPingEvent>());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(log.all(), "Event NOT Found\n");
}

TEST(EventServiceTest, EmptyHandlerIsRefused) {
    std::vector<std::string> calls;
    // Id 0 is what makes a handler count as empty; its name does not matter and only appears in
    // the warning.
    RecordingHandler empty("nobody", 0, calls);
    EventService service;
    kivtest::CapturingLogWriter log;
    service.registerHandler(&empty);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].level, zuz::LOG_WARN);
    EXPECT_EQ(log.lines()[0].text, "Cannot register empty handler: name=\"nobody\" eventId=\"0\" \n");
    log.clear();
    // Firing the refused id shows that the refusal left no list behind for it.
    service.fire(0, std::make_shared<PingEvent>());
    EXPECT_EQ(log.all(), "Event NOT Found\n");
    EXPECT_TRUE(calls.empty());
}

TEST(EventServiceTest, RemoveDropsEveryOccurrenceAndKeepsTheEmptyList) {
    std::vector<std::string> calls;
    const auto id = eventIdOf<PingEvent>();
    RecordingHandler twice("twice", id, calls);
    RecordingHandler other("other", id, calls);
    RecordingHandler stranger("stranger", id, calls);
    EventService service;
    service.registerHandler(&twice);
    service.registerHandler(&other);
    // A second registration adds a second place in the list, so one fire() calls this handler
    // before and after the other.
    service.registerHandler(&twice);
    service.fire(id, std::make_shared<PingEvent>());
    EXPECT_EQ(calls, (std::vector<std::string>{"twice:PingEvent", "other:PingEvent", "twice:PingEvent"}));

    calls.clear();
    service.removeHandler(&stranger);  // not in the list: ignored
    // One removal takes out both places, and the other handler keeps its own.
    service.removeHandler(&twice);
    service.fire(id, std::make_shared<PingEvent>());
    EXPECT_EQ(calls, (std::vector<std::string>{"other:PingEvent"}));

    calls.clear();
    service.removeHandler(&other);
    kivtest::CapturingLogWriter log;
    service.fire(id, std::make_shared<PingEvent>());
    EXPECT_TRUE(calls.empty());
    // The emptied list stays under its id, so the event still counts as found although nobody is
    // called. An id without a list would give "Event NOT Found".
    EXPECT_EQ(log.all(), "Fireing Handler for Event: name=\"PingEvent\" \n");

    RecordingHandler unknownId("unknown", 12345, calls);
    service.removeHandler(&unknownId);  // id without a list: ignored
}

TEST(EventServiceTest, HandlerExceptionStopsDelivery) {
    std::vector<std::string> calls;
    const auto id = eventIdOf<PingEvent>();
    ThrowingHandler thrower(id);
    RecordingHandler after("after", id, calls);
    EventService service;
    service.registerHandler(&thrower);
    service.registerHandler(&after);
    // The exception passes out through fire(), and the handler registered behind the thrower is
    // not reached.
    EXPECT_THROW(service.fire(id, std::make_shared<PingEvent>()), std::runtime_error);
    EXPECT_TRUE(calls.empty());
}

TEST(EventServiceTest, LifeCycleOnlyLogsAndKeepsHandlers) {
    std::vector<std::string> calls;
    const auto id = eventIdOf<PingEvent>();
    RecordingHandler handler("h", id, calls);
    EventService service;
    service.registerHandler(&handler);
    kivtest::CapturingLogWriter log;
    // Activation accepts a null argument.
    service.activate(nullptr);
    service.deactivate();
    const std::string stars = "******************************";
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[0].text, stars + "\nEventService::activate()\n" + stars + "\n");
    EXPECT_EQ(log.lines()[1].text, stars + "\nEventService::deactivate()\n" + stars + "\n");
    // Deactivation does not unregister: the handler is still called afterwards.
    service.fire(id, std::make_shared<PingEvent>());
    EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
}  // namespace evnt
