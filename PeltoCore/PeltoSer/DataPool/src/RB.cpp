/*
 * Guards a reference's binding to a context with a mutex that changes along with the binding.
 * While unbound the object uses its own mutex; binding switches to the one the context supplies.
 * The query methods go through lockCurrent(), which hands back a mutex already locked, so they
 * adopt it instead of locking again.
 */
#include "PeltoCore/PeltoSer/DataPool/include/RB.h"

#include "PeltoCore/PeltoSer/DataPool/include/DataPoolException.h"
#include "PeltoCore/PeltoSer/DataPool/include/IRegistrationContext.h"
#include "framework/logger/Logger.h"

#include <exception>

namespace zuz {

namespace {
const std::string& emptyDataId() {
    static const std::string empty;
    return empty;
}
const std::string& emptyOwnerName() {
    static const std::string empty;
    return empty;
}
}  // namespace

RB::RB(std::type_index type) : mCurrentMutex(&mOwnMutex), mType(type) {}

RB::~RB() = default;

void RB::bind(std::unique_ptr<IRegistrationContext> context) {
    // Read before the move, which leaves `context` null.
    std::mutex* shared = context->getMutex();
    mContext = std::move(context);
    // Published after the context, so whoever locks the new mutex sees the context.
    mCurrentMutex.store(shared, std::memory_order_release);
}

// Hands ownership of the context to the caller and falls back to the object's own mutex; takes no
// lock itself.
std::unique_ptr<IRegistrationContext> RB::unbind() {
    std::unique_ptr<IRegistrationContext> context = std::move(mContext);
    mCurrentMutex.store(&mOwnMutex, std::memory_order_release);
    return context;
}

// bind() or unbind() may swap the mutex between the load and the lock. The lock then held no
// longer guards the context, so it is dropped and the current mutex is tried.
std::mutex& RB::lockCurrent() const {
    for (;;) {
        std::mutex* candidate = mCurrentMutex.load(std::memory_order_acquire);
        candidate->lock();
        if (candidate == mCurrentMutex.load(std::memory_order_acquire)) {
            return *candidate;
        }
        candidate->unlock();
    }
}

bool RB::isBound() const {
    std::lock_guard lock(lockCurrent(), std::adopt_lock);
    return mContext != nullptr;
}

const std::string& RB::boundDataId() const {
    std::lock_guard lock(lockCurrent(), std::adopt_lock);
    return mContext ? mContext->getDataId() : emptyDataId();
}

const std::string& RB::boundOwnerName() const {
    std::lock_guard lock(lockCurrent(), std::adopt_lock);
    return mContext ? mContext->getOwnerName() : emptyOwnerName();
}

void RB::releaseFromPool() noexcept {
    if (!mContext) {
        return;
    }
    // A destructor cannot let a failed release escape; the binding is then left as it is.
    try {
        mContext->release(this);
    } catch (const BaseException& e) {
        ZUZ_LOG(LOG_ERROR, MODULE_DPOL, "Releasing a data reference failed: " << e.what());
    } catch (const std::exception& e) {
        ZUZ_LOG(LOG_ERROR, MODULE_DPOL, "Releasing a data reference failed: " << e.what());
    }
}

}  // namespace zuz
