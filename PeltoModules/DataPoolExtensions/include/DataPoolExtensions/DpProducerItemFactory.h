#pragma once

#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpItem.h"
#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpItemFactory.h"
#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpTransfer.h"
#include "PeltoCore/PeltoSer/DataPool/include/IDataAccessor.h"
#include "PeltoCore/PeltoSer/DataPool/include/IDataPoolDataRef.h"

#include <type_traits>

namespace zuz {

/// Makes producer items that publish a component value of type S as a pool value of type U.
template <typename S, typename U, const char* const& SName, const char* const& UName>
class DpProducerItemFactory final : public DpItemFactory {
public:
    class DpProducerItemU final : public DpProducerItem<S> {
    public:
        DpProducerItemU(const std::string& sVarName, const std::string& uVarName)
            : DpProducerItem<S>(sVarName, uVarName) {}

        void transfer() override {
            // The conversion runs outside the data item's mutex; set takes it for the copy.
            if constexpr (std::is_same_v<S, U>) {
                mRef.holder()->set(*this->sVal);
            } else {
                U pooled{};
                DpTransfer<S, U>::toPool(*this->sVal, pooled);
                mRef.holder()->set(pooled);
            }
        }

        void registerWith(IDataAccessor* handle) override {
            handle->registerReadWrite(mRef.holder(), this->uVarName());
        }

    private:
        DataRefWritable<U> mRef;
    };

    DpProducerItemFactory() : DpItemFactory(SName, UName) {}

    std::shared_ptr<DpItem> create(const std::string& sVarName, const std::string& uVarName) const override {
        return std::make_shared<DpProducerItemU>(sVarName, uVarName);
    }
};

}  // namespace zuz
