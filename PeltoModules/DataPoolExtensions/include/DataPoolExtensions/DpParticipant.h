#pragma once

#include "PeltoCore/PeltoSer/DataPool/include/DataPoolException.h"
#include "PeltoCore/PeltoSer/DataPool/include/IDataPool.h"
#include "PeltoCore/PeltoSer/DataPool/include/IDataPoolDataRef.h"
#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpItem.h"
#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpItemFactory.h"

#include <map>
#include <memory>
#include <source_location>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

namespace zuz {

/// What consumers and producers share: the client handle, the factories by key
/// and the declared items. No lock: items are declared before updating starts,
/// and one thread at a time updates.
class DpParticipant {
public:
    DpParticipant(const DpParticipant&) = delete;
    DpParticipant& operator=(const DpParticipant&) = delete;

    /// Registers the client name with the pool; a null pool leaves the participant unconnected.
    void connect(const std::string& clientName, IDataPool* pool) {
        if (pool == nullptr) {
            return;
        }
        mPool = pool;
        mHandle = pool->registerClient(clientName);
    }

    /// The first factory of a key stays in use; the factory must outlive the items' declaration.
    void addFactory(DpItemFactory* factory) { mFactories.try_emplace(factory->key(), factory); }

    /// Moves every item's value, first declared first; the first failure leaves at once.
    void update() {
        for (const auto& item : mItems) {
            item->transfer();
        }
    }

    std::size_t itemCount() const { return mItems.size(); }

protected:
    DpParticipant() = default;

    /// Items release their references first declared first. The client stays
    /// registered with the pool.
    ~DpParticipant() {
        mFactories.clear();
        for (auto& item : mItems) {
            item.reset();
        }
    }

    const DpItemFactory* findFactory(const std::string& key) const {
        const auto entry = mFactories.find(key);
        return entry == mFactories.end() ? nullptr : entry->second;
    }

    IDataAccessor* handle() const {
        if (mHandle == nullptr) {
            ZUZ_DPOL_RAISE(MODULE_DPOL, 8, "Pointer to DataPool is NULL. DataPool is probably not running.");
        }
        return mHandle;
    }

    template <typename... Factories>
    void addFactories(std::tuple<Factories...>& factories) {
        std::apply([this](Factories&... factory) { (addFactory(&factory), ...); }, factories);
    }

    /// Couples the component's value sVal (of type sTypeName) with the data id
    /// uVarName (of type uTypeName) through an item of the participant's kind and
    /// binds it at once. Errors name the caller's place.
    template <template <typename> class Item, typename S>
    void addItem(std::shared_ptr<S> sVal, const std::string& sTypeName, const std::string& sVarName,
                 const std::string& uTypeName, const std::string& uVarName, const std::source_location& caller) {
        // An empty value would only fail later, inside update.
        if (!sVal) {
            raiseAt(caller, "Passed std::shared_ptr<S> sVal is empty: " +
                                describe(sTypeName, uTypeName, sVarName, uVarName));
        }
        const DpItemFactory* factory = findFactory(DpItemFactory::makeKey(sTypeName, uTypeName));
        if (factory == nullptr) {
            raiseAt(caller, "Cannot find factory for:" + describe(sTypeName, uTypeName, sVarName, uVarName));
        }
        const auto item = std::dynamic_pointer_cast<Item<S>>(factory->create(sVarName, uVarName));
        if (!item) {
            throw std::bad_cast();
        }
        item->setValue(std::move(sVal));
        item->registerWith(handle());
        mItems.push_back(item);
    }

private:
    /// The four fields that name an item in messages, each followed by one blank.
    static std::string describe(const std::string& sTypeName, const std::string& uTypeName,
                                const std::string& sVarName, const std::string& uVarName) {
        return "sTypeName=\"" + sTypeName + "\" uTypeName=\"" + uTypeName + "\" sVarName=\"" + sVarName +
               "\" uVarName=\"" + uVarName + "\" ";
    }

    [[noreturn]] static void raiseAt(const std::source_location& caller, const std::string& message) {
        raiseBaseException(caller.file_name(), static_cast<int>(caller.line()), message + '\n');
    }

    std::vector<std::shared_ptr<DpItem>> mItems;
    std::map<std::string, DpItemFactory*> mFactories;
    IDataPool* mPool = nullptr;
    IDataAccessor* mHandle = nullptr;
};

/// The type pairs that values move in both directions: texts shown or typed for
/// int, float, double and text data, and int data kept as int.
template <template <typename, typename, const char* const&, const char* const&> class Factory>
using DpCommonFactories =
    std::tuple<Factory<std::string, int, TYPE_STRING, TYPE_INT>, Factory<std::string, float, TYPE_STRING, TYPE_FLOAT>,
               Factory<std::string, double, TYPE_STRING, TYPE_DOUBLE>,
               Factory<std::string, std::string, TYPE_STRING, TYPE_STRING>, Factory<int, int, TYPE_INT, TYPE_INT>>;

}  // namespace zuz
