#pragma once

#include "PeltoCore/PeltoSer/DataPool/include/DataAccessor.h"
#include "PeltoCore/PeltoSer/DataPool/include/IDataPool.h"
#include "PeltoCore/PeltoSer/DataPool/include/IDataPoolStats.h"
#include "PeltoCore/PeltoSer/DataPool/include/ReferenceMeta.h"
#include "PeltoCore/PeltoSer/include/ServiceProperties.h"

#include <list>
#include <map>
#include <mutex>
#include <string>
#include <typeindex>
#include <vector>

namespace evnt {
class IEventService;
}

namespace zuz {

class RB;

/// Shares named, typed values between the components of the process. Reads and
/// writes of values never take the pool mutex; it guards registration, release
/// and statistics only. Lock order: client mutex, holder's current mutex, pool mutex.
class DataPool : public IDataPool, public IDataPoolStats {
public:
    DataPool();
    /// Releases references still bound, so that no holder keeps a context into the pool.
    ~DataPool() override;
    DataPool(const DataPool&) = delete;
    DataPool& operator=(const DataPool&) = delete;

    IDataAccessor* registerClient(const std::string& name) override;
    void unregisterClient(IDataAccessor*& handle) override;

    // For the client handles, which hold the client mutex and the holder's mutex.
    virtual void getReadRef(RB* holder, IDataAccessor* owner, const std::string& dataId);
    virtual void registerProducerRef(RB* holder, IDataAccessor* owner, const std::string& dataId);
    virtual void releaseRead(RB* holder);
    virtual void releaseWrite(RB* holder);

    std::vector<std::string> getDataIds() const override;
    std::vector<std::string> getProducedDataIds() const override;
    std::string getProducer(const std::string& dataId) const override;
    std::vector<std::string> getConsumers(const std::string& dataId) const override;
    std::vector<std::string> getDataOfProducer(const std::string& clientName) const override;
    std::vector<std::string> getDataOfConsumer(const std::string& clientName) const override;
    std::string dump() const override;

    void activate(const ServiceProperties* properties);
    void deactivate();
    void setEventService(evnt::IEventService* eventService);

    bool hasProducer(const std::string& dataId) const;
    bool hasData(const std::string& dataId) const;
    std::type_index getDataType(const std::string& dataId) const;
    /// Destroys the records retired since the last purge.
    void purgeRetired();

private:
    using DataMap = std::map<std::string, ReferenceMeta>;

    const ReferenceMeta& recordOf(const std::string& dataId) const;
    void retire(DataMap::iterator record);
    static std::string producerName(const ReferenceMeta& record);
    static std::vector<std::string> consumerNames(const ReferenceMeta& record);
    template <typename Event, typename... Args>
    void fire(Args&&... args);

    std::map<std::string, DataAccessor> mClients;
    DataMap mData;
    std::list<ReferenceMeta> mRetired;
    mutable std::mutex mMutex;
    evnt::IEventService* mEventService = nullptr;
};

}  // namespace zuz
