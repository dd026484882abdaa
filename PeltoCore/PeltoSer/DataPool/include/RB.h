#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>

namespace zuz {

class IRegistrationContext;

/// The part of a reference that the pool binds to a data id. Unbound it guards
/// itself with its own mutex; bound it uses the data item's shared mutex.
class RB {
public:
    explicit RB(std::type_index type);
    virtual ~RB();
    RB(const RB&) = delete;
    RB& operator=(const RB&) = delete;

    /// Called by the pool while the client handle holds this holder's previous mutex.
    virtual void bind(std::unique_ptr<IRegistrationContext> context);

    /// Called by the pool while the client handle holds the data item's mutex;
    /// returns the context so that the pool destroys it.
    std::unique_ptr<IRegistrationContext> unbind();

    /// Locks the current mutex and returns it. The pointer can move while a
    /// binding changes, so it is checked again once locked.
    std::mutex& lockCurrent() const;

    IRegistrationContext* context() const { return mContext.get(); }
    std::mutex* currentMutex() const { return mCurrentMutex.load(std::memory_order_acquire); }
    std::mutex* ownMutex() const { return &mOwnMutex; }
    const std::type_index& type() const { return mType; }

    /// Lock-taking views for the references.
    bool isBound() const;
    const std::string& boundDataId() const;
    const std::string& boundOwnerName() const;

protected:
    /// Releases a bound holder through its owning client; for the destructors.
    void releaseFromPool() noexcept;

private:
    std::unique_ptr<IRegistrationContext> mContext;
    std::atomic<std::mutex*> mCurrentMutex;
    std::type_index mType;
    mutable std::mutex mOwnMutex;
};

}  // namespace zuz
