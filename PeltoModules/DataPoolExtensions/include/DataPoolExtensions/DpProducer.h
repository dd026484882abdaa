#pragma once

#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpParticipant.h"
#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpProducerItemFactory.h"

#include <memory>
#include <source_location>
#include <string>

namespace zuz {

/// Publishes a component's variables into the pool on each update.
class DpProducer final : public DpParticipant {
public:
    DpProducer() { addFactories(mCommonFactories); }

    /// Couples the component's value sVal (of type sTypeName) with the data id
    /// uVarName (of type uTypeName) and registers it as the data id's producer.
    template <typename S>
    void add(std::shared_ptr<S> sVal, const std::string& sTypeName, const std::string& sVarName,
             const std::string& uTypeName, const std::string& uVarName) {
        addItem<DpProducerItem>(std::move(sVal), sTypeName, sVarName, uTypeName, uVarName,
                                std::source_location::current());
    }

private:
    // A component with further types adds its own factories.
    DpCommonFactories<DpProducerItemFactory> mCommonFactories;
};

}  // namespace zuz
