/*
 * Links a bound holder to its data record and to the client that owns it. The context co-owns the
 * record's mutex but only points at the value cell and the owner, so both must outlive it.
 */
#pragma once

#include "PeltoCore/PeltoSer/DataPool/include/IRegistrationContext.h"

namespace zuz {

class IDataAccessor;

/// The binding of one holder to one data record; made and destroyed by the pool.
class RegistrationContext final : public IRegistrationContext {
public:
    RegistrationContext(std::string dataId, ValueCell* valueCell, IDataAccessor* owner,
                        std::shared_ptr<std::mutex> mutex, bool writable);

    void release(RB* holder) override;
    std::mutex* getMutex() const override { return mMutex.get(); }
    std::shared_ptr<std::mutex> shareMutex() const override { return mMutex; }
    const std::string& getDataId() const override { return mDataId; }
    const std::string& getOwnerName() const override;
    ValueCell* getValueCell() const override { return mValueCell; }
    void checkActive() const override;
    bool isWritable() const override { return mWritable; }

private:
    std::string mDataId;
    // Points into the pool's record, whose address is stable because map nodes do not move.
    ValueCell* mValueCell;
    IDataAccessor* mOwner;
    std::shared_ptr<std::mutex> mMutex;
    bool mWritable;
};

}  // namespace zuz
