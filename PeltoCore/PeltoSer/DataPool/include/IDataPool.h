#pragma once

#include <string>

namespace zuz {

class IDataAccessor;

class IDataPool {
public:
    /// The pool owns the handle; it stays valid until unregisterClient.
    virtual IDataAccessor* registerClient(const std::string& name) = 0;
    /// Releases the client's references, destroys its handle and nulls the pointer.
    virtual void unregisterClient(IDataAccessor*& handle) = 0;
    virtual ~IDataPool() = default;
};

}  // namespace zuz
