#pragma once

#include "services/customization/ICustomizationManager.h"

#include <atomic>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace kivtest {

/// Feature switches from a plain table, for the services that only ask: values
/// are texts as the real manager holds them ("1"/"0" for booleans). Everything
/// but the queries and the two notification counters does nothing.
class FakeCustomizationManager final : public zuz::ICustomizationManager {
public:
    FakeCustomizationManager() = default;
    explicit FakeCustomizationManager(std::map<std::string, std::string> values) : mValues(std::move(values)) {}

    void set(const std::string& key, const std::string& value) {
        std::lock_guard<std::mutex> lock(mMutex);
        mValues[key] = value;
    }
    void erase(const std::string& key) {
        std::lock_guard<std::mutex> lock(mMutex);
        mValues.erase(key);
    }
    int requests() const { return mRequests; }

    void InitFromSettings() override {}
    void SetDefaultData(const std::string&, const std::string&, const std::string&) override {}
    void Init(const std::string&, bool, const std::string&) override {}
    void Request() override { ++mRequests; }
    bool ReadCustomizationFromFile(const char*, const char*, const char*) override { return false; }
    void ApplyReceivedCustomization() override {}
    void PostponeReceivedCustomization() override {}
    bool ReadCustomizationFromDefaultFile() override { return false; }
    bool WriteCustomizationToFile(const char*, const char*, const char*, const std::string&) override { return false; }
    bool IsValidCustomization(const std::string&) override { return false; }
    bool CustomizationFileExists() override { return false; }
    bool CopyCustomizationFileToCache(const char*, const char*, const char*) override { return false; }
    std::string ExtractValue(const std::string&, const std::string&) override { return std::string(); }
    void ClearDefaultData() override {}
    void ResetCustomization() override {}
    void SetUseEncryption(bool) override {}
    void SetEncryptionKey(const std::string&) override {}
    void SetInitialized(bool initialized) override { mInitialized = initialized; }
    std::string GetHash() override { return std::string(); }
    bool IsUsingEncryption() override { return false; }
    bool IsInitialized() override { return mInitialized; }
    std::string GetRelativePath() override { return std::string(); }
    void NotifyChange() override {}
    void NotifyWillChange() override {}
    void NotifyPostponed() override {}

    bool Query(const std::string& key, double& value) override {
        std::string text;
        if (!find(key, text)) return false;
        value = std::strtod(text.c_str(), nullptr);
        return true;
    }
    bool Query(const std::string& key, int& value) override {
        std::string text;
        if (!find(key, text)) return false;
        value = std::atoi(text.c_str());
        return true;
    }
    bool Query(const std::string& key, std::string& value) override { return find(key, value); }
    bool Query(const std::string& key, bool& value) override {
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
    bool QueryBool(const std::string& key) override {
        bool value = false;
        return Query(key, value) && value;
    }
    std::string QueryString(const std::string& key) override {
        std::string value;
        return Query(key, value) ? value : std::string();
    }
    int QueryInt(const std::string& key) override {
        int value = 0;
        return Query(key, value) ? value : 0;
    }
    double QueryDouble(const std::string& key) override {
        double value = 0.0;
        return Query(key, value) ? value : 0.0;
    }

private:
    bool find(const std::string& key, std::string& value) const {
        std::lock_guard<std::mutex> lock(mMutex);
        const auto it = mValues.find(key);
        if (it == mValues.end()) return false;
        value = it->second;
        return true;
    }

    mutable std::mutex mMutex;
    std::map<std::string, std::string> mValues;
    std::atomic<bool> mInitialized{true};
    std::atomic<int> mRequests{0};
};

}  // namespace kivtest
