#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"
#include "PeltoCore/PeltoSer/include/BaseException.h"

#include <string>

namespace zuz {

/// The value under key, or defaultValue when the key is missing. A present key
/// holding another type (or nothing) raises BaseException: the default is never
/// used for a mistyped setting.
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
        ZUZ_RAISE("BadAnyCastException for item: " << "key=\"" << key << "\" " << e.what());
    }
}

inline std::string getProperty(const ServiceProperties& props, const std::string& key, const char* defaultValue) {
    return getProperty<std::string>(props, key, std::string(defaultValue));
}

}  // namespace zuz
