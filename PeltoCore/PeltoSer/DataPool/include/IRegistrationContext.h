#pragma once

#include "PeltoCore/PeltoSer/DataPool/include/DataRefBase.h"

#include <memory>
#include <mutex>
#include <string>

namespace zuz {

class RB;

/// What a bound holder knows about its binding: data id, owner, the data item's
/// mutex and the value cell.
class IRegistrationContext {
public:
    /// Hands the holder to its owning client's release. The pool destroys this
    /// context during that call.
    virtual void release(RB* holder) = 0;
    virtual std::mutex* getMutex() const = 0;
    /// Co-owns the data item's mutex, so that a releasing client can keep it alive
    /// until it has unlocked it even when the record is purged meanwhile.
    virtual std::shared_ptr<std::mutex> shareMutex() const = 0;
    virtual const std::string& getDataId() const = 0;
    virtual const std::string& getOwnerName() const = 0;
    virtual ValueCell* getValueCell() const = 0;
    /// Throws DataPoolException kind 4 when the data id has no producer.
    virtual void checkActive() const = 0;
    virtual bool isWritable() const = 0;
    virtual ~IRegistrationContext() = default;
};

}  // namespace zuz
