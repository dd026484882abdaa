#pragma once

#include "PeltoCore/PeltoSer/DataPool/include/DataPoolException.h"
#include "PeltoCore/PeltoSer/DataPool/include/DataRefBase.h"
#include "PeltoCore/PeltoSer/DataPool/include/IRegistrationContext.h"
#include "PeltoCore/PeltoSer/DataPool/include/RB.h"

#include <cstdint>
#include <iomanip>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>

namespace zuz {

// Type-name texts of the pool's value types; consumers and producers pick their
// item factories by them.
inline constexpr const char* TYPE_CHAR = "char";
inline constexpr const char* TYPE_SHORT = "short";
inline constexpr const char* TYPE_INT = "int";
inline constexpr const char* TYPE_LONG = "long";
inline constexpr const char* TYPE_FLOAT = "float";
inline constexpr const char* TYPE_DOUBLE = "double";
inline constexpr const char* TYPE__BOOL = "bool";
inline constexpr const char* TYPE_STRING = "string";
inline constexpr const char* TYPE_PAIR_DOUBLE_BOOL = "pair_double_bool";

/// "long" is a 32-bit value everywhere the pool is shared, whatever the platform's long is.
using DpLong = std::int32_t;
using DpPairDoubleBool = std::pair<double, bool>;
using DpPairStringBool = std::pair<std::string, bool>;

/// The read holder.
template <typename T>
class RRT : public RB {
public:
    RRT() : RB(typeid(T)) {}
    ~RRT() override { releaseFromPool(); }

    /// The producer's current value, copied under the data item's mutex.
    T get() const {
        std::lock_guard lock(lockCurrent(), std::adopt_lock);
        const IRegistrationContext* context = this->context();
        if (context == nullptr) {
            ZUZ_DPOL_RAISE(MODULE_MAIN, 4, "DataRef is not registered");
        }
        context->checkActive();
        const DataRefBase* object = context->getValueCell()->load(std::memory_order_acquire);
        // The pool refuses holders of another type for a data id, so the cast holds.
        return static_cast<const DataRefValue<T>*>(object)->value;
    }
};

/// The writable holder: owns the value object that readers of its data id read.
template <typename T>
class RWT final : public RRT<T> {
public:
    RWT() : mValue(std::make_unique<DataRefValue<T>>()) {}
    ~RWT() override {
        // Leaves the value cell before the value object goes.
        this->releaseFromPool();
    }

    void bind(std::unique_ptr<IRegistrationContext> context) override {
        IRegistrationContext* bound = context.get();
        RRT<T>::bind(std::move(context));
        bound->getValueCell()->store(mValue.get(), std::memory_order_release);
    }

    /// Writes whether bound or not; an unbound value becomes visible once bound.
    void set(const T& value) {
        std::lock_guard lock(this->lockCurrent(), std::adopt_lock);
        mValue->value = value;
    }

private:
    std::unique_ptr<DataRefValue<T>> mValue;
};

/// Common view of read and writable references.
class DataRefCommon {
public:
    DataRefCommon() = default;
    virtual ~DataRefCommon() = default;
    DataRefCommon(const DataRefCommon&) = delete;
    DataRefCommon& operator=(const DataRefCommon&) = delete;

    virtual bool isRegistered() const = 0;
    virtual const std::type_index& getType() const = 0;
    virtual const std::string& getDataId() const = 0;
    virtual const std::string& getOwnerName() const = 0;
    virtual bool isWritable() const = 0;
};

/// A read reference; the only owner of its holder.
template <typename T>
class DataRef final : public DataRefCommon {
public:
    DataRef() : mHolder(std::make_shared<RRT<T>>()) {}

    T get() const { return mHolder->get(); }
    RRT<T>* holder() const { return mHolder.get(); }

    bool isRegistered() const override { return mHolder->isBound(); }
    const std::type_index& getType() const override { return mHolder->type(); }
    const std::string& getDataId() const override { return mHolder->boundDataId(); }
    const std::string& getOwnerName() const override { return mHolder->boundOwnerName(); }
    bool isWritable() const override { return false; }

private:
    std::shared_ptr<RRT<T>> mHolder;
};

/// The writable reference of a data id; the only owner of its holder.
template <typename T>
class DataRefWritable final : public DataRefCommon {
public:
    DataRefWritable() : mHolder(std::make_shared<RWT<T>>()) {}

    RWT<T>* holder() const { return mHolder.get(); }

    bool isRegistered() const override { return mHolder->isBound(); }
    const std::type_index& getType() const override { return mHolder->type(); }
    const std::string& getDataId() const override { return mHolder->boundDataId(); }
    const std::string& getOwnerName() const override { return mHolder->boundOwnerName(); }
    bool isWritable() const override { return true; }

private:
    std::shared_ptr<RWT<T>> mHolder;
};

template <typename T>
concept DpNumber = std::is_same_v<T, int> || std::is_same_v<T, float> || std::is_same_v<T, double>;

/// Fixed notation, 8 decimals, right-aligned in 24 characters; longer texts are kept whole.
template <DpNumber T>
void valueToString(const T& value, std::string& text) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(8) << std::setw(24) << value;
    text = out.str();
}

/// Reads the leading number of the text and ignores the rest. A text without a
/// number (the empty text included) gives 0; no caller examines the failure.
template <DpNumber T>
void stringToValue(const std::string& text, T& value) {
    std::istringstream in(text);
    value = T{};
    in >> value;
}

}  // namespace zuz
