/*
 * Answers customization queries from an in-memory table and keeps received values apart until they
 * are applied. A received value waits in a pending map; ApplyReceivedCustomization copies that map
 * into the table between two notifications, after which queries see the new values. Numeric
 * queries convert the stored text here, while text and boolean ones go straight to the table. The
 * table has its own lock but the pending map has none, so receiving and applying must not overlap
 * on different threads.
 */
#pragma once

#include "framework/notifications/INotificationManager.h"
#include "services/customization/ICustomizationManager.h"
#include "tests/support/FakeFeatureQueries.h"

#include <atomic>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

namespace kivtest {

/// Feature switches from a plain table, for the services that only ask: values
/// are texts as the real manager holds them ("1"/"0" for booleans). Everything
/// but the queries and the two notification counters does nothing.
class FakeCustomizationManager final : public zuz::ICustomizationManager {
public:
    FakeCustomizationManager() = default;
    explicit FakeCustomizationManager(std::map<std::string, std::string> values) : mTable(std::move(values)) {}

    void set(const std::string& key, const std::string& value) { mTable.set(key, value); }
    /// A value received from the ground; it takes effect when the received customization is applied.
    void receive(const std::string& key, const std::string& value) {
        mReceived[key] = value;
        // A newer value is now waiting, so an earlier apply no longer counts.
        mReceivedInForce = false;
    }
    void setNotifications(zuz::INotificationManager* notifications) { mNotifications = notifications; }
    // Touches the table only: a pending value for the same key still arrives with the next apply.
    void erase(const std::string& key) { mTable.erase(key); }
    int requests() const { return mRequests; }

    void InitFromSettings() override {}
    void SetDefaultData(const std::string&, const std::string&, const std::string&) override {}
    void Init(const std::string&, bool, const std::string&) override {}
    void Request() override { ++mRequests; }
    bool ReadCustomizationFromFile(const char*, const char*, const char*) override { return false; }
    /// As the real manager announces them; nothing is posted without a notification manager.
    void ApplyReceivedCustomization() override {
        // Posted before the table changes, so a listener that queries from within this call still
        // reads the old values.
        post("CustomizationWillChange");
        for (const auto& [key, value] : mReceived) {
            mTable.set(key, value);
        }
        // Without this, a second apply would overwrite whatever set() had stored in between.
        mReceived.clear();
        // Set even if nothing was pending; both notifications are posted in that case too.
        mReceivedInForce = true;
        post("CustomizationChanged");
    }
    // The pending values stay, so a later apply still brings them in.
    void PostponeReceivedCustomization() override { post("CustomizationPostponed"); }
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
    void SetInitialized(bool initialized) override { mTable.SetInitialized(initialized); }
    std::string GetHash() override { return std::string(); }
    /// Only what was received and then applied is known to be in force.
    bool IsReceivedCustomizationInForce() override { return mReceivedInForce; }
    bool IsUsingEncryption() override { return false; }
    bool IsInitialized() override { return mTable.IsInitialized(); }
    std::string GetRelativePath() override { return std::string(); }
    void NotifyChange() override {}
    void NotifyWillChange() override {}
    void NotifyPostponed() override {}

    bool Query(const std::string& key, double& value) override {
        std::string text;
        if (!mTable.find(key, text)) return false;
        // Text that does not start with a number gives 0.0 and still counts as found; only a
        // missing key returns false.
        value = std::strtod(text.c_str(), nullptr);
        return true;
    }
    bool Query(const std::string& key, int& value) override {
        std::string text;
        if (!mTable.find(key, text)) return false;
        // Conversion stops at the first character that is no digit, so "2.9" gives 2.
        value = std::atoi(text.c_str());
        return true;
    }
    bool Query(const std::string& key, std::string& value) override { return mTable.find(key, value); }
    // Stricter than the numeric queries: a stored text that is no boolean, such as "2", returns
    // false and leaves value alone.
    bool Query(const std::string& key, bool& value) override { return mTable.findBool(key, value); }
    bool QueryBool(const std::string& key) override { return mTable.QueryBool(key); }
    std::string QueryString(const std::string& key) override { return mTable.QueryString(key); }
    int QueryInt(const std::string& key) override {
        int value = 0;
        // The type of value selects the int overload. A result of 0 can mean a missing key as well
        // as a stored "0".
        return Query(key, value) ? value : 0;
    }
    double QueryDouble(const std::string& key) override {
        double value = 0.0;
        return Query(key, value) ? value : 0.0;
    }

private:
    void post(const std::string& type) {
        if (mNotifications != nullptr) {
            mNotifications->notify(type, "");
        }
    }

    FakeFeatureQueries mTable;
    std::map<std::string, std::string> mReceived;
    bool mReceivedInForce = false;
    // Not owned: it must stay alive until it is replaced or the last post is done.
    zuz::INotificationManager* mNotifications = nullptr;
    // Atomic, so a test can read the count while another thread makes requests.
    std::atomic<int> mRequests{0};
};

}  // namespace kivtest
