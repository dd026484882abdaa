#pragma once

#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpItem.h"
#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpItemFactory.h"
#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpTransfer.h"
#include "PeltoCore/PeltoSer/DataPool/include/IDataAccessor.h"
#include "PeltoCore/PeltoSer/DataPool/include/IDataPoolDataRef.h"

#include <type_traits>

namespace zuz {

/// Makes consumer items that read a pool value of type U into a component value of type S.
template <typename S, typename U, const char* const& SName, const char* const& UName>
class DpConsumerItemFactory final : public DpItemFactory {
public:
    class DpConsumerItemU final : public DpConsumerItem<S> {
    public:
        DpConsumerItemU(const std::string& sVarName, const std::string& uVarName)
            : DpConsumerItem<S>(sVarName, uVarName) {}

        void transfer() override {
            // The copy is taken under the data item's mutex; the conversion runs outside it.
            if constexpr (std::is_same_v<S, U>) {
                *this->sVal = mRef.get();
            } else {
                const U pooled = mRef.get();
                DpTransfer<S, U>::toComponent(pooled, *this->sVal);
            }
        }

        void registerWith(IDataAccessor* handle) override { handle->registerRead(mRef.holder(), this->uVarName()); }

    private:
        DataRef<U> mRef;
    };

    DpConsumerItemFactory() : DpItemFactory(SName, UName) {}

    std::shared_ptr<DpItem> create(const std::string& sVarName, const std::string& uVarName) const override {
        return std::make_shared<DpConsumerItemU>(sVarName, uVarName);
    }
};

}  // namespace zuz
