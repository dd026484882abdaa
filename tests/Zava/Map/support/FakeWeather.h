/*
 * Weather products whose tiles, tile texts and issue times are plain sets and maps, behind a data
 * manager that finds them by group number. A test adds a product, keeps the returned reference and
 * marks data on it while the code under test reaches the same object through GetWxProduct.
 */
#pragma once

#include "weather/data/IWxDataManager.h"
#include "weather/products/BasicData.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace kivtest {

/// A product of a given group whose tiles the test marks present, requested
/// (all are, at first) and annotated.
class FakeProduct : public CBasicData {
public:
    explicit FakeProduct(std::int32_t group) : CBasicData(nullptr, kNoSource), mGroup(group) {}

    std::int32_t getProductId() const override { return mGroup; }
    bool hasCurrentTileData(int column, int row) override { return present.count({column, row}) != 0; }
    std::string getTileText(int column, int row) const override {
        // A tile without a text yields an empty string; presence and text are independent of each
        // other.
        const auto found = texts.find({column, row});
        return found != texts.end() ? found->second : std::string();
    }
    bool hasIssueAt(std::int64_t time) override { return issues.count(time) != 0; }

    std::set<std::pair<int, int>> present;
    std::map<std::pair<int, int>, std::string> texts;
    std::set<std::int64_t> issues;

private:
    std::int32_t mGroup;
};

/// A data manager over the fake products the test adds.
class FakeWxDataManager : public IWxDataManager {
public:
    void Init(const DataManagerParam&) override {}
    CBasicData* GetWxProduct(std::int32_t productId) override {
        const auto found = products.find(productId);
        return found != products.end() ? found->second.get() : nullptr;
    }
    CBasicData* getAirportWxProduct() override { return nullptr; }
    void triggerPeriodicUpdate() override {}

    FakeProduct& add(std::int32_t group) {
        auto product = std::make_unique<FakeProduct>(group);
        // Taken before the move, which hands over ownership but leaves the object in place. The
        // reference holds until the same group is added again, which destroys the earlier product,
        // or the manager goes.
        FakeProduct& added = *product;
        products[group] = std::move(product);
        return added;
    }

    std::map<std::int32_t, std::unique_ptr<CBasicData>> products;
};

}  // namespace kivtest
