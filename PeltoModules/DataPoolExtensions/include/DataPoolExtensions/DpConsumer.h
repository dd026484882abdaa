#pragma once

#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpConsumerItemFactory.h"
#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpParticipant.h"

#include <memory>
#include <source_location>
#include <string>
#include <tuple>

namespace zuz {

/// Reads values of the pool into a component's variables on each update.
class DpConsumer final : public DpParticipant {
public:
    DpConsumer() {
        addFactories(mCommonFactories);
        addFactories(mCopyingFactories);
    }

    /// Couples the component's value sVal (of type sTypeName) with the data id
    /// uVarName (of type uTypeName) and binds it at once.
    template <typename S>
    void add(std::shared_ptr<S> sVal, const std::string& sTypeName, const std::string& sVarName,
             const std::string& uTypeName, const std::string& uVarName) {
        addItem<DpConsumerItem>(std::move(sVal), sTypeName, sVarName, uTypeName, uVarName,
                                std::source_location::current());
    }

private:
    DpCommonFactories<DpConsumerItemFactory> mCommonFactories;
    // A consumer also reads every other value type as it is.
    std::tuple<DpConsumerItemFactory<float, float, TYPE_FLOAT, TYPE_FLOAT>,
               DpConsumerItemFactory<short, short, TYPE_SHORT, TYPE_SHORT>,
               DpConsumerItemFactory<DpLong, DpLong, TYPE_LONG, TYPE_LONG>,
               DpConsumerItemFactory<char, char, TYPE_CHAR, TYPE_CHAR>,
               DpConsumerItemFactory<double, double, TYPE_DOUBLE, TYPE_DOUBLE>,
               DpConsumerItemFactory<bool, bool, TYPE__BOOL, TYPE__BOOL>,
               DpConsumerItemFactory<DpPairDoubleBool, DpPairDoubleBool, TYPE_PAIR_DOUBLE_BOOL, TYPE_PAIR_DOUBLE_BOOL>>
        mCopyingFactories;
};

}  // namespace zuz
