#pragma once

#include "PeltoCore/PeltoSer/DataPool/include/IDataAccessor.h"

#include <memory>
#include <mutex>
#include <set>
#include <string>

namespace zuz {

class DataPool;

/// The client handle the pool makes in registerClient. It remembers every holder
/// it has bound and serialises the client's registrations with its client mutex
/// (taken before a holder's mutex, which is taken before the pool mutex).
class DataAccessor final : public IDataAccessor {
public:
    DataAccessor(std::string name, DataPool* pool);
    /// Releases whatever the client still holds.
    ~DataAccessor() override;
    // A copy would release the same holders a second time.
    DataAccessor(const DataAccessor&) = delete;
    DataAccessor& operator=(const DataAccessor&) = delete;

    void registerRead(RB* holder, const std::string& dataId) override;
    void registerReadWrite(RB* holder, const std::string& dataId) override;
    bool hasProducer(const std::string& dataId) const override;
    bool hasData(const std::string& dataId) const override;
    std::type_index getDataType(const std::string& dataId) const override;
    const std::string& getName() const override { return mName; }
    void release(RB* holder) override;

    void releaseAll();

private:
    void registerHolder(RB* holder, const std::string& dataId, bool writable);

    DataPool* mPool;
    std::string mName;
    std::set<RB*> mReferences;
    std::shared_ptr<std::mutex> mMutex;
};

}  // namespace zuz
