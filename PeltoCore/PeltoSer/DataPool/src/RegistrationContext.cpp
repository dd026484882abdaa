/*
 * Links a bound reference to its data ID, value cell and owning accessor. The mutex is shared and
 * lives at least as long as the context, while the cell and owner are plain pointers that must
 * stay valid while used. Releasing is passed on to the owner.
 */
#include "PeltoCore/PeltoSer/DataPool/include/RegistrationContext.h"

#include "PeltoCore/PeltoSer/DataPool/include/DataPoolException.h"
#include "PeltoCore/PeltoSer/DataPool/include/IDataAccessor.h"

namespace zuz {

RegistrationContext::RegistrationContext(std::string dataId, ValueCell* valueCell, IDataAccessor* owner,
                                         std::shared_ptr<std::mutex> mutex, bool writable)
    : mDataId(std::move(dataId)),
      mValueCell(valueCell),
      mOwner(owner),
      mMutex(std::move(mutex)),
      mWritable(writable) {}

void RegistrationContext::release(RB* holder) {
    // The pool destroys this context during the call: nothing of it is touched afterwards.
    IDataAccessor* const owner = mOwner;
    owner->release(holder);
}

const std::string& RegistrationContext::getOwnerName() const {
    return mOwner->getName();
}

void RegistrationContext::checkActive() const {
    // A missing cell and a cell holding null both count as inactive; the pointer is tested first
    // because load() needs a cell.
    if (mValueCell == nullptr || mValueCell->load(std::memory_order_acquire) == nullptr) {
        ZUZ_DPOL_RAISE(MODULE_MAIN, 4,
                       "dataID=\"" << mDataId << "\" " << "ownerAcc=\"" << getOwnerName() << "\" "
                                   << "ref is not active");
    }
}

}  // namespace zuz
