/*
 * Keeps the names of taken slots in a set shared between the object that hands out slots and the
 * slots themselves. A name is held exactly as long as its Slot object lives, since the destructor
 * erases it. One mutex guards the set.
 */
#pragma once

#include "platform/instance/IInstanceSlots.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace kivtest {

/// Per-computer slots kept in memory, so tests neither see nor disturb other
/// processes on the machine.
class FakeInstanceSlots final : public IInstanceSlots {
public:
    std::unique_ptr<IInstanceSlot> tryTake(const std::string& name) override {
        std::lock_guard<std::mutex> lock(mState->mutex);
        // The insert fails when the name is already held, and the caller then gets null.
        if (!mState->held.insert(name).second) return nullptr;
        return std::make_unique<Slot>(mState, name);
    }
    bool isHeld(const std::string& name) const {
        std::lock_guard<std::mutex> lock(mState->mutex);
        return mState->held.count(name) != 0;
    }

private:
    struct State {
        std::mutex mutex;
        std::set<std::string> held;
    };
    class Slot final : public IInstanceSlot {
    public:
        Slot(std::shared_ptr<State> state, std::string name) : mState(std::move(state)), mName(std::move(name)) {}
        ~Slot() override {
            std::lock_guard<std::mutex> lock(mState->mutex);
            mState->held.erase(mName);
        }

    private:
        // Shared ownership lets a slot outlive the FakeInstanceSlots it came from.
        std::shared_ptr<State> mState;
        std::string mName;
    };

    std::shared_ptr<State> mState = std::make_shared<State>();
};

}  // namespace kivtest
