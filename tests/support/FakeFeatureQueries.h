#pragma once

#include "framework/customization/IFeatureQueries.h"

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace kivtest {

/// Feature switches from a plain table, for the layers that only ask: values are
/// texts as the customization holds them ("1"/"0" or "true"/"false" for booleans).
class FakeFeatureQueries final : public zuz::IFeatureQueries {
public:
    FakeFeatureQueries() = default;
    explicit FakeFeatureQueries(std::map<std::string, std::string> values) : mValues(std::move(values)) {}

    void set(const std::string& key, const std::string& value) {
        std::lock_guard<std::mutex> lock(mMutex);
        mValues[key] = value;
    }
    void erase(const std::string& key) {
        std::lock_guard<std::mutex> lock(mMutex);
        mValues.erase(key);
    }
    void SetInitialized(bool initialized) { mInitialized = initialized; }

    /// The stored text; false for a missing key.
    bool find(const std::string& key, std::string& value) const {
        std::lock_guard<std::mutex> lock(mMutex);
        const auto it = mValues.find(key);
        if (it == mValues.end()) return false;
        value = it->second;
        return true;
    }
    /// False for a missing key or a text that is no boolean; value is then unchanged.
    bool findBool(const std::string& key, bool& value) const {
        std::string text;
        if (!find(key, text)) return false;
        if (text == "1" || text == "true") {
            value = true;
            return true;
        }
        if (text == "0" || text == "false") {
            value = false;
            return true;
        }
        return false;
    }

    bool IsInitialized() override { return mInitialized; }
    bool QueryBool(const std::string& key) override {
        bool value = false;
        return findBool(key, value) && value;
    }
    std::string QueryString(const std::string& key) override {
        std::string value;
        return find(key, value) ? value : std::string();
    }

private:
    mutable std::mutex mMutex;
    std::map<std::string, std::string> mValues;
    std::atomic<bool> mInitialized{true};
};

}  // namespace kivtest
