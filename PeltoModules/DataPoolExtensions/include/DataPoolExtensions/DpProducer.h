#pragma once

#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpParticipant.h"
#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpProducerItemFactory.h"

#include <memory>
#include <string>
#include <typeinfo>

namespace zuz {

/// Publishes a component's variables into the pool on each update.
class DpProducer final : public DpParticipant {
public:
    DpProducer() {
        for (DpItemFactory* factory :
             {static_cast<DpItemFactory*>(&mStringInt), static_cast<DpItemFactory*>(&mStringFloat),
              static_cast<DpItemFactory*>(&mStringDouble), static_cast<DpItemFactory*>(&mStringString),
              static_cast<DpItemFactory*>(&mIntInt)}) {
            addFactory(factory);
        }
    }

    /// Couples the component's value sVal (of type sTypeName) with the data id
    /// uVarName (of type uTypeName) and registers it as the data id's producer.
    template <typename S>
    void add(std::shared_ptr<S> sVal, const std::string& sTypeName, const std::string& sVarName,
             const std::string& uTypeName, const std::string& uVarName) {
        if (!sVal) {
            ZUZ_RAISE("Passed std::shared_ptr<S> sVal is empty: " << describe(sTypeName, uTypeName, sVarName, uVarName));
        }
        const DpItemFactory* factory = findFactory(DpItemFactory::makeKey(sTypeName, uTypeName));
        if (factory == nullptr) {
            ZUZ_RAISE("Cannot find factory for:" << describe(sTypeName, uTypeName, sVarName, uVarName));
        }
        const auto item = std::dynamic_pointer_cast<DpProducerItem<S>>(factory->create(sVarName, uVarName));
        if (!item) {
            throw std::bad_cast();
        }
        item->setValue(std::move(sVal));
        item->registerWith(handle());
        appendItem(item);
    }

private:
    DpProducerItemFactory<std::string, int, TYPE_STRING, TYPE_INT> mStringInt;
    DpProducerItemFactory<std::string, float, TYPE_STRING, TYPE_FLOAT> mStringFloat;
    DpProducerItemFactory<std::string, double, TYPE_STRING, TYPE_DOUBLE> mStringDouble;
    DpProducerItemFactory<std::string, std::string, TYPE_STRING, TYPE_STRING> mStringString;
    DpProducerItemFactory<int, int, TYPE_INT, TYPE_INT> mIntInt;
};

}  // namespace zuz
