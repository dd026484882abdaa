#pragma once

#include "PeltoCore/PeltoSer/DataPool/include/DataPoolException.h"
#include "PeltoCore/PeltoSer/DataPool/include/IDataPool.h"
#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpItem.h"
#include "PeltoModules/DataPoolExtensions/include/DataPoolExtensions/DpItemFactory.h"

#include <map>
#include <memory>
#include <string>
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

    void appendItem(std::shared_ptr<DpItem> item) { mItems.push_back(std::move(item)); }

    /// The four fields that name an item in messages, each followed by one blank.
    static std::string describe(const std::string& sTypeName, const std::string& uTypeName,
                                const std::string& sVarName, const std::string& uVarName) {
        return "sTypeName=\"" + sTypeName + "\" uTypeName=\"" + uTypeName + "\" sVarName=\"" + sVarName +
               "\" uVarName=\"" + uVarName + "\" ";
    }

private:
    std::vector<std::shared_ptr<DpItem>> mItems;
    std::map<std::string, DpItemFactory*> mFactories;
    IDataPool* mPool = nullptr;
    IDataAccessor* mHandle = nullptr;
};

}  // namespace zuz
