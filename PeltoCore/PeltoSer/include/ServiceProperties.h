#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"
#include "PeltoCore/PeltoSer/include/BaseException.h"

#include <sstream>
#include <string>
#include <type_traits>
#include <utility>

namespace zuz {

/// A typed read of a present key that holds another kind of value. The key and the kind the read
/// wants are kept apart from the message, so that a message for the user can name them in
/// plain words.
class PropertyKindError : public BaseException {
public:
    PropertyKindError(std::string file, int line, std::string message, std::string key, std::string wantedKind)
        : BaseException(std::move(file), line, std::move(message)), mKey(std::move(key)), mWantedKind(std::move(wantedKind)) {}

    const std::string& key() const { return mKey; }
    /// What a value must be, in a user's words: "a whole number", "true or false".
    const std::string& wantedKind() const { return mWantedKind; }

private:
    std::string mKey;
    std::string mWantedKind;
};

/// What a setting read as T must hold, in the words of someone who edits the file.
template <typename T>
constexpr const char* kindInWords() {
    if constexpr (std::is_same_v<T, bool>) {
        return "true or false";
    } else if constexpr (std::is_integral_v<T>) {
        return "a whole number";
    } else if constexpr (std::is_floating_point_v<T>) {
        return "a number";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "a text in double quotes";
    } else if constexpr (std::is_same_v<T, ServiceProperties>) {
        return "a group of settings in braces";
    } else {
        return "a list in square brackets";
    }
}

/// The value under key, or defaultValue when the key is missing. A present key
/// holding another type (or nothing) raises BaseException: the default is never
/// used for a mistyped setting. What it raises is a PropertyKindError.
template <typename T>
T getProperty(const ServiceProperties& props, const std::string& key, const T& defaultValue) {
    const auto it = props.find(key);
    if (it == props.end()) {
        return defaultValue;
    }
    try {
        const Any& value = it->second;
        return any_cast<T>(value);
    } catch (const BadAnyCastException& e) {
        std::ostringstream text;
        text << "BadAnyCastException for item: " << "key=\"" << key << "\" " << e.what() << '\n';
        const PropertyKindError error(__FILE__, __LINE__, text.str(), key, kindInWords<T>());
        logRaising(error);
        throw error;
    }
}

inline std::string getProperty(const ServiceProperties& props, const std::string& key, const char* defaultValue) {
    return getProperty<std::string>(props, key, std::string(defaultValue));
}

}  // namespace zuz
