/*
 * Keeps one record per data id and binds the clients' holders to it. The client handles call
 * getReadRef and registerProducerRef to attach a holder, and releaseRead and releaseWrite to
 * detach it, with the client mutex and the holder's mutex already locked; the pool mutex comes
 * last. A record is created by its first holder, reader or producer, and leaves the map with its
 * last. It then waits in mRetired until purgeRetired runs, after the releasing client has unlocked
 * the record's mutex. The queries walk the same map under the pool mutex and return copies.
 */
#include "PeltoCore/PeltoSer/DataPool/include/DataPool.h"

#include "PeltoCore/PeltoSer/DataPool/include/DataPoolClientEvent.h"
#include "PeltoCore/PeltoSer/DataPool/include/DataPoolDataEvent.h"
#include "PeltoCore/PeltoSer/DataPool/include/DataPoolException.h"
#include "PeltoCore/PeltoSer/DataPool/include/RB.h"
#include "PeltoCore/PeltoSer/DataPool/include/RegistrationContext.h"
#include "framework/events/EventId.h"
#include "framework/events/IEventService.h"
#include "framework/events/TypeName.h"
#include "framework/logger/Logger.h"

#include <exception>
#include <iomanip>
#include <set>
#include <sstream>

namespace zuz {

namespace {
constexpr const char* kStars = "******************************";
}

DataPool::DataPool() = default;

DataPool::~DataPool() {
    // This has to happen in the destructor body: mClients is declared first and so destroyed last,
    // and by the time the handles' own destructors run, mData and mMutex are gone and nothing
    // could be released through the pool. The try stands inside the loop so that a failure at one
    // client does not keep the others from being released.
    for (auto& [name, client] : mClients) {
        try {
            client.releaseAll();
        } catch (const BaseException& e) {
            ZUZ_LOG(LOG_ERROR, MODULE_DPOL, "Releasing the references of " << name << " failed: " << e.what());
        } catch (const std::exception& e) {
            ZUZ_LOG(LOG_ERROR, MODULE_DPOL, "Releasing the references of " << name << " failed: " << e.what());
        }
    }
}

void DataPool::activate(const ServiceProperties*) {
    ZUZ_LOG(LOG_DEBG, MODULE_DPOL, kStars << "\nDataPool::activate()\n" << kStars);
}

void DataPool::deactivate() {
    ZUZ_LOG(LOG_DEBG, MODULE_DPOL, kStars << "\nDataPool::deactivate()\n" << kStars);
}

void DataPool::setEventService(evnt::IEventService* eventService) {
    // fire reads this pointer under the same mutex, so the service can be set or cleared while
    // clients are active.
    std::lock_guard lock(mMutex);
    mEventService = eventService;
}

// Needs the pool mutex held by the caller, since it reads mEventService, and the service is called
// with that mutex still locked. Without a service the event is dropped before it is even built.
template <typename Event, typename... Args>
void DataPool::fire(Args&&... args) {
    if (mEventService == nullptr) {
        return;
    }
    mEventService->fire(evnt::eventIdOf<Event>(), std::make_shared<Event>(std::forward<Args>(args)...));
}

IDataAccessor* DataPool::registerClient(const std::string& name) {
    std::lock_guard lock(mMutex);
    if (mClients.count(name) != 0) {
        ZUZ_LOG(LOG_DEBG, MODULE_DPOL,
                "Unable to register client " << name << " as such client has already been registered to DataPool");
        ZUZ_DPOL_RAISE(MODULE_DPOL, 7, "Client " << name << " has already been registered");
    }
    // The handle is built inside its map node, as it cannot be copied; the first name is the key,
    // the second the constructor's argument. Nodes do not move, so the returned pointer survives
    // later registrations.
    const auto [entry, inserted] = mClients.try_emplace(name, name, this);
    fire<DataPoolClientEvent>(DataPoolClientEvent::REGISTERED, name);
    return &entry->second;
}

// Finds the client by the handle's name, so the handle must still be alive on entry. An unknown
// name throws kind 6 and leaves the caller's pointer unchanged.
void DataPool::unregisterClient(IDataAccessor*& handle) {
    const std::string name = handle->getName();
    DataAccessor* client = nullptr;
    {
        std::lock_guard lock(mMutex);
        const auto entry = mClients.find(name);
        if (entry == mClients.end()) {
            ZUZ_DPOL_RAISE(MODULE_DPOL, 6, "Client is not registered in Data Pool");
        }
        client = &entry->second;
    }
    // Each release takes the client mutex and the holder's mutex before the pool mutex.
    client->releaseAll();

    // The handle is destroyed after the pool mutex is let go: should the client have
    // bound anything meanwhile, its destructor releases it through the pool.
    decltype(mClients)::node_type removed;
    // Declared after removed, hence unlocked before the extracted handle is destroyed at the end
    // of the function.
    std::lock_guard lock(mMutex);
    removed = mClients.extract(name);
    handle = nullptr;
    fire<DataPoolClientEvent>(DataPoolClientEvent::UNREGISTERED, name);
}

// A reader may come before any producer. Whichever holder is first creates the record and fixes
// its type: after a double reader of an unknown id, an int reader or an int producer of that id is
// refused with kind 2.
void DataPool::getReadRef(RB* holder, IDataAccessor* owner, const std::string& dataId) {
    std::lock_guard lock(mMutex);
    auto entry = mData.find(dataId);
    if (entry == mData.end()) {
        entry = mData.try_emplace(dataId, dataId, holder->type()).first;
    } else if (entry->second.type != holder->type()) {
        ZUZ_DPOL_RAISE(MODULE_DPOL, 2,
                       "Requested data reference is of type " << evnt::readableTypeName(entry->second.type)
                       << " and not " << evnt::readableTypeName(holder->type()) << " as requested");
    }
    ReferenceMeta& record = entry->second;
    // The context gets the address of the cell inside the record. That address holds as long as
    // the record is in the map, which is as long as it has a reader or a producer.
    holder->bind(std::make_unique<RegistrationContext>(record.dataId, &record.valueCell, owner, record.mutex, false));
    record.readers.insert(holder);
}

void DataPool::registerProducerRef(RB* holder, IDataAccessor* owner, const std::string& dataId) {
    std::lock_guard lock(mMutex);
    auto entry = mData.find(dataId);
    // Checked before the type, so a second producer of the wrong type is told kind 0 and not kind
    // 2. Both checks come before any change, so a refusal leaves the record and the holder as they
    // were.
    if (entry != mData.end() && entry->second.producer != nullptr) {
        ZUZ_DPOL_RAISE(MODULE_DPOL, 0,
                       "Producer=\"" << owner->getName() << "\" " << "dataID=\"" << dataId << "\" "
                       << " Reference already used by another producer");
    }
    if (entry != mData.end() && entry->second.type != holder->type()) {
        ZUZ_DPOL_RAISE(MODULE_DPOL, 2,
                       "Producer=\"" << owner->getName() << "\" " << "dataID=\"" << dataId << "\" "
                       << " Reference already registered for reading for different data type: " << '\n'
                       << "ToBeRegisteredDataType=\"" << evnt::readableTypeName(holder->type()) << "\" "
                       << "RegisteredDataType=\"" << evnt::readableTypeName(entry->second.type) << "\" ");
    }
    if (entry == mData.end()) {
        entry = mData.try_emplace(dataId, dataId, holder->type()).first;
    }
    ReferenceMeta& record = entry->second;
    record.producer = holder;
    // For a writable holder bind also stores its value object in the cell, so readers bound
    // earlier see from here on what the producer holds, including a value set before it was bound.
    holder->bind(std::make_unique<RegistrationContext>(record.dataId, &record.valueCell, owner, record.mutex, true));
    fire<DataPoolDataEvent>(dataId, owner->getName(), DataPoolDataEvent::REGISTERED);
}

// The holder must be bound, because its context is read without a test; DataAccessor::release
// makes sure of that.
void DataPool::releaseRead(RB* holder) {
    std::lock_guard lock(mMutex);
    const std::string dataId = holder->context()->getDataId();
    const std::string owner = holder->context()->getOwnerName();
    const auto entry = mData.find(dataId);
    if (entry == mData.end()) {
        ZUZ_LOG(LOG_WARN, MODULE_DPOL,
                "DataAccessor inconsistence?: " << '\n' << "Producer " << owner << " cannot find to unregistered "
                << dataId << " data reference for reading");
        return;
    }
    ReferenceMeta& record = entry->second;
    record.readers.erase(holder);
    // The returned context is dropped at once and so destroyed here; pointers to it that the
    // caller still has are dead from now on.
    holder->unbind();
    // With two readers and no producer, the first release keeps the record and the second one
    // retires it.
    if (record.readers.empty() && record.producer == nullptr) {
        retire(entry);
    }
}

void DataPool::releaseWrite(RB* holder) {
    std::lock_guard lock(mMutex);
    const std::string dataId = holder->context()->getDataId();
    const std::string owner = holder->context()->getOwnerName();
    const auto entry = mData.find(dataId);
    if (entry == mData.end()) {
        ZUZ_LOG(LOG_WARN, MODULE_DPOL,
                "DataAccessor inconsistence?: " << '\n' << "Producer " << owner << " cannot find to unregistered "
                << dataId << " data reference for writing");
        return;
    }
    fire<DataPoolDataEvent>(dataId, owner, DataPoolDataEvent::UNREGISTERED);
    ZUZ_LOG(LOG_DEBG, MODULE_DPOL,
            "Producer " << owner << " has unregistered " << dataId << " data referenece for writing");
    ReferenceMeta& record = entry->second;
    holder->unbind();
    // Frees the id for another producer. The value object stays with its holder; the record only
    // forgets it.
    record.producer = nullptr;
    // The releasing client holds the record's mutex, so no reader is inside the value object.
    record.valueCell.store(nullptr, std::memory_order_release);
    // While readers remain the record stays, and with it the type: a new producer of that id must
    // still match it.
    if (record.readers.empty()) {
        retire(entry);
    }
}

// Erasing invalidates the iterator and the references to the record, so the callers do this as
// their last step.
void DataPool::retire(DataMap::iterator record) {
    // The releasing client still holds the record's mutex; the copy keeps it alive.
    mRetired.push_back(record->second);
    mData.erase(record);
}

void DataPool::purgeRetired() {
    // Declared before the lock, so the records are destroyed after the pool mutex is released;
    // under the mutex only the lists are swapped.
    std::list<ReferenceMeta> purged;
    std::lock_guard lock(mMutex);
    purged.swap(mRetired);
}

bool DataPool::hasProducer(const std::string& dataId) const {
    std::lock_guard lock(mMutex);
    const auto entry = mData.find(dataId);
    return entry != mData.end() && entry->second.producer != nullptr;
}

// True also for an id that so far has readers only; hasProducer tells the two cases apart.
bool DataPool::hasData(const std::string& dataId) const {
    std::lock_guard lock(mMutex);
    return mData.count(dataId) != 0;
}

std::type_index DataPool::getDataType(const std::string& dataId) const {
    std::lock_guard lock(mMutex);
    const auto entry = mData.find(dataId);
    if (entry == mData.end()) {
        ZUZ_DPOL_RAISE(MODULE_DPOL, 1, "Data reference for " << "dataID=\"" << dataId << "\" " << " does not exist.");
    }
    return entry->second.type;
}

// The caller must hold the pool mutex for as long as it uses the returned reference, because a
// release may erase the record.
const ReferenceMeta& DataPool::recordOf(const std::string& dataId) const {
    const auto entry = mData.find(dataId);
    if (entry == mData.end()) {
        ZUZ_DPOL_RAISE(MODULE_DPOL, 1, "dataID=\"" << dataId << "\" " << " does not exist");
    }
    return entry->second;
}

std::string DataPool::producerName(const ReferenceMeta& record) {
    // Contexts change only under the pool mutex, which the caller holds.
    return record.producer != nullptr ? record.producer->context()->getOwnerName() : std::string();
}

// The set sorts the names and merges repeats: readers owned by B, A and B give A, B. As in
// producerName, the caller holds the pool mutex.
std::vector<std::string> DataPool::consumerNames(const ReferenceMeta& record) {
    std::set<std::string> names;
    for (const RB* reader : record.readers) {
        names.insert(reader->context()->getOwnerName());
    }
    return {names.begin(), names.end()};
}

std::vector<std::string> DataPool::getDataIds() const {
    std::lock_guard lock(mMutex);
    std::vector<std::string> ids;
    for (const auto& [id, record] : mData) {
        ids.push_back(id);
    }
    return ids;
}

std::vector<std::string> DataPool::getProducedDataIds() const {
    std::lock_guard lock(mMutex);
    std::vector<std::string> ids;
    for (const auto& [id, record] : mData) {
        if (record.producer != nullptr) {
            ids.push_back(id);
        }
    }
    return ids;
}

std::string DataPool::getProducer(const std::string& dataId) const {
    std::lock_guard lock(mMutex);
    return producerName(recordOf(dataId));
}

std::vector<std::string> DataPool::getConsumers(const std::string& dataId) const {
    std::lock_guard lock(mMutex);
    return consumerNames(recordOf(dataId));
}

std::vector<std::string> DataPool::getDataOfProducer(const std::string& clientName) const {
    std::lock_guard lock(mMutex);
    // Separates an unknown client, which throws, from a known one that produces nothing, which
    // gets an empty list.
    if (mClients.count(clientName) == 0) {
        ZUZ_DPOL_RAISE(MODULE_DPOL, 3, "producerName=\"" << clientName << "\" " << " does not exist");
    }
    std::vector<std::string> ids;
    for (const auto& [id, record] : mData) {
        if (record.producer != nullptr && producerName(record) == clientName) {
            ids.push_back(id);
        }
    }
    return ids;
}

std::vector<std::string> DataPool::getDataOfConsumer(const std::string& clientName) const {
    std::lock_guard lock(mMutex);
    if (mClients.count(clientName) == 0) {
        ZUZ_DPOL_RAISE(MODULE_DPOL, 5, "consumerName=\"" << clientName << "\" " << " does not exist");
    }
    std::vector<std::string> ids;
    for (const auto& [id, record] : mData) {
        for (const RB* reader : record.readers) {
            if (reader->context()->getOwnerName() == clientName) {
                ids.push_back(id);
                // One match is enough; a client with several read references to the same id must
                // not get the id twice.
                break;
            }
        }
    }
    return ids;
}

std::string DataPool::dump() const {
    std::ostringstream out;
    // The line of dashes is as wide as the header: 15 + 22 + 15 characters. std::left stays in
    // force for the rows below, while std::setw covers just the next output and is set again for
    // each column.
    out << std::left << std::setw(15) << "DataID" << std::setw(22) << "Data Producer" << "Data Consumers:" << '\n'
        << std::string(52, '-') << '\n';
    std::lock_guard lock(mMutex);
    for (const auto& [id, record] : mData) {
        // An id without a producer leaves 22 blanks, so the consumers stay in their column. A
        // longer name is not cut but pushes the rest of its row to the right.
        out << std::setw(15) << id << std::setw(22) << producerName(record);
        const std::vector<std::string> consumers = consumerNames(record);
        for (std::size_t i = 0; i < consumers.size(); ++i) {
            out << (i == 0 ? "" : ", ") << consumers[i];
        }
        out << '\n';
    }
    return out.str();
}

}  // namespace zuz
