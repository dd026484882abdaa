#pragma once

#include <memory>
#include <string>
#include <utility>

namespace zuz {

class IDataAccessor;

/// One coupling of a component's variable with a data id of the pool. Items are
/// always owned by shared pointers made from the concrete item, so the base
/// needs no virtual destructor.
class DpItem {
public:
    DpItem(const DpItem&) = delete;
    DpItem& operator=(const DpItem&) = delete;

    /// Moves the value between the component and the pool.
    virtual void transfer() = 0;
    /// Binds the item's reference through the client handle.
    virtual void registerWith(IDataAccessor* handle) = 0;

    const std::string& sVarName() const { return mSVarName; }
    const std::string& uVarName() const { return mUVarName; }

protected:
    DpItem(std::string sVarName, std::string uVarName)
        : mSVarName(std::move(sVarName)), mUVarName(std::move(uVarName)) {}
    ~DpItem() = default;

private:
    std::string mSVarName;
    std::string mUVarName;
};

/// An item that reads the pool into a component value of type S.
template <typename S>
class DpConsumerItem : public DpItem {
public:
    void setValue(std::shared_ptr<S> value) { sVal = std::move(value); }

protected:
    using DpItem::DpItem;
    ~DpConsumerItem() = default;

    std::shared_ptr<S> sVal;
};

/// An item that writes a component value of type S into the pool.
template <typename S>
class DpProducerItem : public DpItem {
public:
    void setValue(std::shared_ptr<S> value) { sVal = std::move(value); }

protected:
    using DpItem::DpItem;
    ~DpProducerItem() = default;

    std::shared_ptr<S> sVal;
};

}  // namespace zuz
