#pragma once

#include <memory>

namespace Zava {

/// Makes new objects of T (or of a class derived from it).
template <typename T>
class Creator {
public:
    virtual ~Creator() = default;
    virtual std::unique_ptr<T> Create() const = 0;
};

/// Makes default-constructed T, handed out as Base so that one factory can hold
/// the creators of every class derived from its base.
template <typename T, typename Base = T>
class DerivedCreator final : public Creator<Base> {
public:
    std::unique_ptr<Base> Create() const override { return std::make_unique<T>(); }
};

}  // namespace Zava
