#pragma once

#include <string>
#include <typeindex>

namespace zuz {

class RB;

/// A client's handle on the data pool, through which it binds and releases its references.
class IDataAccessor {
public:
    virtual void registerRead(RB* holder, const std::string& dataId) = 0;
    virtual void registerReadWrite(RB* holder, const std::string& dataId) = 0;
    virtual bool hasProducer(const std::string& dataId) const = 0;
    virtual bool hasData(const std::string& dataId) const = 0;
    virtual std::type_index getDataType(const std::string& dataId) const = 0;
    virtual const std::string& getName() const = 0;
    virtual ~IDataAccessor() = default;
    virtual void release(RB* holder) = 0;
};

}  // namespace zuz
