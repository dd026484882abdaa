#pragma once

#include "PeltoCore/PeltoSer/DataPool/include/IDataPoolDataRef.h"

#include <string>
#include <type_traits>

namespace zuz {

/// How an item moves a value between the component's type S and the pool's type U.
/// Equal types are copied; a component may specialise this for a further pair.
template <typename S, typename U>
struct DpTransfer {
    static_assert(std::is_same_v<S, U>, "no transfer between these component and pool types");
    static void toComponent(const U& pooled, S& component) { component = pooled; }
    static void toPool(const S& component, U& pooled) { pooled = component; }
};

/// Numbers shown as text by a component, or typed in as text and published as numbers.
template <DpNumber U>
struct DpTransfer<std::string, U> {
    static void toComponent(const U& pooled, std::string& component) { valueToString(pooled, component); }
    static void toPool(const std::string& component, U& pooled) { stringToValue(component, pooled); }
};

/// A position value published as text with its validity flag.
template <>
struct DpTransfer<DpPairDoubleBool, DpPairStringBool> {
    static void toComponent(const DpPairStringBool& pooled, DpPairDoubleBool& component) {
        stringToValue(pooled.first, component.first);
        component.second = pooled.second;
    }
};

}  // namespace zuz
