/*
 * Gives the DataPool tests a pool whose events can be checked as plain strings, and a way to
 * inspect a thrown DataPoolException. The fixture connects the pool to an event service, and the
 * recorder's two handlers turn each client or data event they receive into one text. Both append
 * to the same list, so a test can also check the order in which events arrived.
 */
#pragma once

#include "PeltoCore/PeltoSer/DataPool/include/DataPool.h"
#include "PeltoCore/PeltoSer/DataPool/include/DataPoolClientEvent.h"
#include "PeltoCore/PeltoSer/DataPool/include/DataPoolDataEvent.h"
#include "PeltoCore/PeltoSer/DataPool/include/DataPoolException.h"
#include "framework/events/EventHandler.h"
#include "framework/events/EventId.h"
#include "framework/events/EventService.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kivtest {

/// Runs f and returns the DataPoolException it throws; fails the test when it throws none.
template <typename F>
zuz::DataPoolException catchDataPoolException(F&& f) {
    try {
        f();
    } catch (const zuz::DataPoolException& e) {
        return e;
    }
    // ADD_FAILURE records the failure and goes on, because FAIL() only compiles in functions
    // returning void. The exception built below just satisfies the return type.
    ADD_FAILURE() << "no DataPoolException was thrown";
    return zuz::DataPoolException("", 0, "", -1);
}

/// Records the pool's events as short texts: "client+ name", "client- name",
/// "data+ id by name", "data- id by name".
class DataPoolEventRecorder {
public:
    // The service gets the addresses of the two member handlers, and these refer back to this
    // object, so a recorder has to stay where it was built.
    explicit DataPoolEventRecorder(evnt::EventService& service) : mClient(*this), mData(*this) {
        service.registerHandler(&mClient);
        service.registerHandler(&mData);
    }
    std::vector<std::string> events;

private:
    class ClientHandler final : public evnt::EventHandler {
    public:
        explicit ClientHandler(DataPoolEventRecorder& owner)
            : EventHandler("client", evnt::eventIdOf<zuz::DataPoolClientEvent>()), mOwner(owner) {}
        void handleEvent(const std::shared_ptr<evnt::EventBase>& event) override {
            // Action 0 becomes "+", any other value "-". An event of another type makes the cast
            // throw std::bad_cast.
            const auto& e = dynamic_cast<const zuz::DataPoolClientEvent&>(*event);
            mOwner.events.push_back(std::string(e.getAction() == 0 ? "client+ " : "client- ") + e.getClientName());
        }

    private:
        DataPoolEventRecorder& mOwner;
    };
    class DataHandler final : public evnt::EventHandler {
    public:
        explicit DataHandler(DataPoolEventRecorder& owner)
            : EventHandler("data", evnt::eventIdOf<zuz::DataPoolDataEvent>()), mOwner(owner) {}
        void handleEvent(const std::shared_ptr<evnt::EventBase>& event) override {
            const auto& e = dynamic_cast<const zuz::DataPoolDataEvent&>(*event);
            mOwner.events.push_back(std::string(e.getAction() == 0 ? "data+ " : "data- ") + e.getDataId() + " by " +
                                    e.getProducerName());
        }

    private:
        DataPoolEventRecorder& mOwner;
    };
    ClientHandler mClient;
    DataHandler mData;
};

/// A pool wired to an event service whose events are recorded.
struct DataPoolFixture : ::testing::Test {
    DataPoolFixture() { pool.setEventService(&events); }
    // The order of declaration matters: the service exists before the recorder registers with it,
    // and the pool, declared last, is destroyed first, while its service is still alive.
    evnt::EventService events;
    DataPoolEventRecorder recorder{events};
    zuz::DataPool pool;
};

}  // namespace kivtest
