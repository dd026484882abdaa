/*
 * Binds and releases a client's holders and keeps the set of those still bound. Both register
 * calls end in registerHolder, which has the pool bind the holder and then notes it in
 * mReferences. release goes the other way: it drops the holder from the set, has the pool unbind
 * it, unlocks, and only then purges retired records. releaseAll repeats release until the set is
 * empty, and the destructor relies on it.
 */
#include "PeltoCore/PeltoSer/DataPool/include/DataAccessor.h"

#include "PeltoCore/PeltoSer/DataPool/include/DataPool.h"
#include "PeltoCore/PeltoSer/DataPool/include/DataPoolException.h"
#include "PeltoCore/PeltoSer/DataPool/include/IRegistrationContext.h"
#include "PeltoCore/PeltoSer/DataPool/include/RB.h"
#include "framework/logger/Logger.h"

#include <exception>

namespace zuz {

DataAccessor::DataAccessor(std::string name, DataPool* pool)
    : mPool(pool), mName(std::move(name)), mMutex(std::make_shared<std::mutex>()) {}

DataAccessor::~DataAccessor() {
    try {
        // An exception that left a destructor would end the process, so failures are logged here
        // instead.
        releaseAll();
    } catch (const BaseException& e) {
        ZUZ_LOG(LOG_ERROR, MODULE_DPOL, "Releasing the references of " << mName << " failed: " << e.what());
    } catch (const std::exception& e) {
        ZUZ_LOG(LOG_ERROR, MODULE_DPOL, "Releasing the references of " << mName << " failed: " << e.what());
    }
}

void DataAccessor::registerRead(RB* holder, const std::string& dataId) {
    registerHolder(holder, dataId, false);
}

void DataAccessor::registerReadWrite(RB* holder, const std::string& dataId) {
    registerHolder(holder, dataId, true);
}

void DataAccessor::registerHolder(RB* holder, const std::string& dataId, bool writable) {
    std::lock_guard clientLock(*mMutex);
    // Binding moves the holder to the record's mutex; the one locked here is the one unlocked.
    std::lock_guard holderLock(holder->lockCurrent(), std::adopt_lock);
    if (const IRegistrationContext* context = holder->context()) {
        ZUZ_LOG(LOG_WARN, MODULE_DPOL,
                (writable ? "drw=\"" : "dr=\"") << static_cast<const void*>(holder) << "\" "
                << "already registered: " << "dataID=\"" << context->getDataId() << "\" "
                << "ownerAcc=\"" << context->getOwnerName() << "\" " << "passedAcc=\"" << mName << "\" ");
        // A bound holder keeps its first binding, even when this call names another data id or
        // comes from another client; the caller sees no exception, only the warning in the log.
        return;
    }
    if (mPool == nullptr) {
        ZUZ_DPOL_RAISE(MODULE_DPOL, 8, "Pointer to DataPool is NULL. DataPool is probably not running.");
    }
    if (writable) {
        mPool->registerProducerRef(holder, this, dataId);
    } else {
        mPool->getReadRef(holder, this, dataId);
    }
    // Noted only after the pool call returns: a refused holder, such as a second producer, was
    // never bound and must not be released later.
    mReferences.insert(holder);
}

bool DataAccessor::hasProducer(const std::string& dataId) const {
    // Without a pool the answer is false, whereas getDataType throws because it has no neutral
    // value to return.
    return mPool != nullptr && mPool->hasProducer(dataId);
}

bool DataAccessor::hasData(const std::string& dataId) const {
    return mPool != nullptr && mPool->hasData(dataId);
}

std::type_index DataAccessor::getDataType(const std::string& dataId) const {
    if (mPool == nullptr) {
        ZUZ_DPOL_RAISE(MODULE_DPOL, 8, "Pointer to DataPool is NULL. DataPool is probably not running.");
    }
    return mPool->getDataType(dataId);
}

void DataAccessor::release(RB* holder) {
    std::lock_guard clientLock(*mMutex);
    // The record may be retired and purged by another client before the unlock
    // below; sharing its mutex keeps it alive until then.
    std::shared_ptr<std::mutex> keepLockedMutex;
    // Declared after keepLockedMutex, so that on a throw the mutex is unlocked before this share
    // of it is dropped.
    std::unique_lock holderLock(holder->lockCurrent(), std::adopt_lock);
    if (const IRegistrationContext* context = holder->context()) {
        // Taken before the pool call, because unbinding destroys the context.
        keepLockedMutex = context->shareMutex();
        if (mReferences.count(holder) == 0) {
            ZUZ_DPOL_RAISE(MODULE_DPOL, 9,
                           "dataID=\"" << context->getDataId() << "\" " << "ownerAcc=\"" << context->getOwnerName()
                                       << "\" " << "passedAcc=\"" << mName << "\" "
                                       << "ref not owned by passed  accessor");
        }
        mReferences.erase(holder);
        if (mPool == nullptr) {
            ZUZ_DPOL_RAISE(MODULE_DPOL, 8, "Pointer to DataPool is NULL. DataPool is probably not running.");
        }
        if (context->isWritable()) {
            mPool->releaseWrite(holder);
        } else {
            mPool->releaseRead(holder);
        }
    }
    holderLock.unlock();
    keepLockedMutex.reset();
    if (mPool != nullptr) {
        mPool->purgeRetired();
    }
}

void DataAccessor::releaseAll() {
    for (;;) {
        RB* holder = nullptr;
        {
            std::lock_guard lock(*mMutex);
            if (mReferences.empty()) {
                return;
            }
            holder = *mReferences.begin();
        }
        // Called without the client mutex, which release locks itself and which is not recursive.
        release(holder);
        std::lock_guard lock(*mMutex);
        mReferences.erase(holder);  // in case the release left it behind
    }
}

}  // namespace zuz
