#pragma once

#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpConsumerItemFactory.h"
#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpParticipant.h"

#include <memory>
#include <string>
#include <typeinfo>

namespace zuz {

/// Reads values of the pool into a component's variables on each update.
class DpConsumer final : public DpParticipant {
public:
    DpConsumer() {
        for (DpItemFactory* factory :
             {static_cast<DpItemFactory*>(&mStringInt), static_cast<DpItemFactory*>(&mStringFloat),
              static_cast<DpItemFactory*>(&mStringDouble), static_cast<DpItemFactory*>(&mStringString),
              static_cast<DpItemFactory*>(&mIntInt), static_cast<DpItemFactory*>(&mFloatFloat),
              static_cast<DpItemFactory*>(&mShortShort), static_cast<DpItemFactory*>(&mLongLong),
              static_cast<DpItemFactory*>(&mCharChar), static_cast<DpItemFactory*>(&mDoubleDouble),
              static_cast<DpItemFactory*>(&mBoolBool), static_cast<DpItemFactory*>(&mPairPair)}) {
            addFactory(factory);
        }
    }

    /// Couples the component's value sVal (of type sTypeName) with the data id
    /// uVarName (of type uTypeName) and binds it at once.
    template <typename S>
    void add(std::shared_ptr<S> sVal, const std::string& sTypeName, const std::string& sVarName,
             const std::string& uTypeName, const std::string& uVarName) {
        // An empty value would only fail later, inside update.
        if (!sVal) {
            ZUZ_RAISE("Passed std::shared_ptr<S> sVal is empty: " << describe(sTypeName, uTypeName, sVarName, uVarName));
        }
        const DpItemFactory* factory = findFactory(DpItemFactory::makeKey(sTypeName, uTypeName));
        if (factory == nullptr) {
            ZUZ_RAISE("Cannot find factory for:" << describe(sTypeName, uTypeName, sVarName, uVarName));
        }
        const auto item = std::dynamic_pointer_cast<DpConsumerItem<S>>(factory->create(sVarName, uVarName));
        if (!item) {
            throw std::bad_cast();
        }
        item->setValue(std::move(sVal));
        item->registerWith(handle());
        appendItem(item);
    }

private:
    DpConsumerItemFactory<std::string, int, TYPE_STRING, TYPE_INT> mStringInt;
    DpConsumerItemFactory<std::string, float, TYPE_STRING, TYPE_FLOAT> mStringFloat;
    DpConsumerItemFactory<std::string, double, TYPE_STRING, TYPE_DOUBLE> mStringDouble;
    DpConsumerItemFactory<std::string, std::string, TYPE_STRING, TYPE_STRING> mStringString;
    DpConsumerItemFactory<int, int, TYPE_INT, TYPE_INT> mIntInt;
    DpConsumerItemFactory<float, float, TYPE_FLOAT, TYPE_FLOAT> mFloatFloat;
    DpConsumerItemFactory<short, short, TYPE_SHORT, TYPE_SHORT> mShortShort;
    DpConsumerItemFactory<DpLong, DpLong, TYPE_LONG, TYPE_LONG> mLongLong;
    DpConsumerItemFactory<char, char, TYPE_CHAR, TYPE_CHAR> mCharChar;
    DpConsumerItemFactory<double, double, TYPE_DOUBLE, TYPE_DOUBLE> mDoubleDouble;
    DpConsumerItemFactory<bool, bool, TYPE__BOOL, TYPE__BOOL> mBoolBool;
    DpConsumerItemFactory<DpPairDoubleBool, DpPairDoubleBool, TYPE_PAIR_DOUBLE_BOOL, TYPE_PAIR_DOUBLE_BOOL> mPairPair;
};

}  // namespace zuz
