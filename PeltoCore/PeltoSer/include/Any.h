/*
 * Defines the variant that settings are made of, along with typed access to it. A value sits
 * behind a small polymorphic holder owned by its Any, so copying an Any clones the holder and
 * everything nested in it. Typed reads go through heldPointer, which compares the exact type; the
 * cast functions turn its null result into an exception.
 */
#pragma once

#include "PeltoCore/PeltoSer/include/BadAnyCastException.h"

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace zuz {

// Declared ahead because the two containers below name Any while Any itself can hold either of
// them.
class Any;

/// A service's settings: key text to variant value. Nests through Any.
using ServiceProperties = std::unordered_map<std::string, Any>;
/// A list of variant values.
using AnyList = std::vector<Any>;

// Other types, such as float or long, are not converted to a listed one: the templated constructor
// and assignment drop out of overload resolution for them.
template <typename T>
inline constexpr bool isAnyValueType =
    std::is_same_v<T, int> || std::is_same_v<T, unsigned int> || std::is_same_v<T, double> ||
    std::is_same_v<T, std::string> || std::is_same_v<T, long long> || std::is_same_v<T, unsigned long long> ||
    std::is_same_v<T, bool> || std::is_same_v<T, ServiceProperties> || std::is_same_v<T, AnyList>;

/// A variant value holding one of exactly nine types, or nothing.
class Any {
public:
    class Placeholder {
    public:
        virtual ~Placeholder() = default;
        virtual std::string ToString() const = 0;
        virtual const std::type_info& Type() const = 0;
        // Copies the value without the caller knowing its type; copying an Any relies on it.
        virtual std::unique_ptr<Placeholder> Clone() const = 0;
    };

    template <typename T>
    class Holder final : public Placeholder {
    public:
        explicit Holder(T value) : mHeld(std::move(value)) {}
        std::string ToString() const override;
        const std::type_info& Type() const override { return typeid(T); }
        std::unique_ptr<Placeholder> Clone() const override { return std::make_unique<Holder>(mHeld); }
        T mHeld;
    };

    Any() = default;
    // The constraint also keeps this from taking an Any: for a non-const Any the forwarding
    // reference would otherwise match better than the copy constructor.
    template <typename T, typename = std::enable_if_t<isAnyValueType<std::decay_t<T>>>>
    Any(T&& value) : mContent(std::make_unique<Holder<std::decay_t<T>>>(std::forward<T>(value))) {}
    /// Convenience: a text literal is held as std::string.
    Any(const char* text) : Any(std::string(text)) {}

    Any(const Any& other) : mContent(other.mContent ? other.mContent->Clone() : nullptr) {}
    Any(Any&& other) noexcept = default;
    Any& operator=(const Any& other) {
        // Cloned before the old holder goes, so self-assignment works, as does assigning an
        // element nested in this very value. If the clone throws, the old value stays.
        auto copy = other.mContent ? other.mContent->Clone() : nullptr;
        mContent = std::move(copy);
        return *this;
    }
    Any& operator=(Any&& other) noexcept = default;
    template <typename T, typename = std::enable_if_t<isAnyValueType<std::decay_t<T>>>>
    Any& operator=(T&& value) {
        // The new holder is built before the old one goes.
        auto fresh = std::make_unique<Holder<std::decay_t<T>>>(std::forward<T>(value));
        mContent = std::move(fresh);
        return *this;
    }
    // A character pointer is not among the held types, so the text becomes a std::string and
    // passes through the template above.
    Any& operator=(const char* text) { return *this = std::string(text); }
    ~Any() = default;

    // An empty value reports void, which no held value can have.
    const std::type_info& Type() const { return mContent ? mContent->Type() : typeid(void); }
    bool Empty() const { return !mContent; }
    /// Text form of the held value; the empty text for an empty value.
    std::string ToString() const { return mContent ? mContent->ToString() : std::string(); }

    template <typename T>
    const T* heldPointer() const {
        // The type test comes first because the static_cast is only valid for the holder's real
        // type. Nothing is converted: an int asked for as long long gives null, as does an empty
        // value. The pointer lasts until this Any is assigned, moved from or destroyed.
        return mContent && mContent->Type() == typeid(T) ? &static_cast<const Holder<T>*>(mContent.get())->mHeld
                                                          : nullptr;
    }
    template <typename T>
    T* heldPointer() {
        return mContent && mContent->Type() == typeid(T) ? &static_cast<Holder<T>*>(mContent.get())->mHeld : nullptr;
    }

private:
    std::unique_ptr<Placeholder> mContent;
};

namespace detail {
std::string toText(int v);
std::string toText(unsigned int v);
std::string toText(double v);
std::string toText(const std::string& v);
std::string toText(long long v);
std::string toText(unsigned long long v);
std::string toText(bool v);
std::string toText(const ServiceProperties& v);
std::string toText(const AnyList& v);
}  // namespace detail

// Defined down here because the toText overloads, including those for the two containers, must be
// declared first.
template <typename T>
std::string Any::Holder<T>::ToString() const {
    return detail::toText(mHeld);
}

/// Copy of the held value; the type must match exactly.
template <typename T>
T any_cast(const Any& value) {
    if (const T* held = value.heldPointer<T>()) {
        return *held;
    }
    throw BadAnyCastException("Failed to convert between const Any types");
}

template <typename T>
T any_cast(Any& value) {
    if (T* held = value.heldPointer<T>()) {
        return *held;
    }
    throw BadAnyCastException("Failed to convert between Any types");
}

/// Reference to the held value, changeable in place.
template <typename T>
T& RefAnyCast(Any& value) {
    // The reference points into the Any's holder, so assigning a new value to the Any leaves it
    // dangling.
    if (T* held = value.heldPointer<T>()) {
        return *held;
    }
    throw BadAnyCastException("RefAnyCast: Failed to convert between Any types");
}

template <typename T>
const T& RefAnyCast(const Any& value) {
    if (const T* held = value.heldPointer<T>()) {
        return *held;
    }
    throw BadAnyCastException("RefAnyCast: Failed to convert between const Any types");
}

}  // namespace zuz
