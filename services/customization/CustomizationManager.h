#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"
#include "messaging/efb/IEfbDelegates.h"
#include "services/customization/CustomizationRequester.h"
#include "services/customization/ICustomizationManager.h"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <shared_mutex>
#include <string>

namespace ThreadUtils {
class TimedSignal;
}

namespace zuz {

class INotificationManager;

/// The customization of the installation: a flat table of dotted feature keys
/// built from the minimal defaults, the customization file and, once applied, the
/// ground service's latest document.
///
/// The customization file ("default.cust") lives in the application-data folder;
/// folder arguments are taken relative to it. Queries may come from any thread
/// while a reply or an apply changes the table.
class CustomizationManager final : public ICustomizationManager, public com::IEfbCustomizationDelegate {
public:
    CustomizationManager();
    ~CustomizationManager() override;
    CustomizationManager(const CustomizationManager&) = delete;
    CustomizationManager& operator=(const CustomizationManager&) = delete;

    void activate(const ServiceProperties& properties);
    void modified(const ServiceProperties* properties);
    void deactivate();
    void ConnectionEvent(const std::string& type, const std::string& content);
    /// A request reported failed ("RequestFailed"): a customization request that no ground service took for as
    /// long as it was tried is asked again kAskAgainLaterSeconds later, rather than only at the next timer tick.
    void RequestFailed(const std::string& content);
    void setNotificationManager(INotificationManager* manager) { mNotificationManager.store(manager); }
    void setEfbClient(com::IEfbClient* client) { mEfbClient.store(client); }
    com::IEfbClient* efbClient() const { return mEfbClient.load(); }
    /// "CustomizationManager::data:" and one "key = value" line per entry, in key order.
    void dumpData(std::ostream& out) const;
    /// Posts through the bound notification manager; nothing without one.
    void postNotification(const std::string& type, const std::string& content);

    // ICustomizationManager
    void InitFromSettings() override;
    void SetDefaultData(const std::string& minimalData, const std::string& fullData, const std::string& key) override;
    void Init(const std::string& folder, bool useEncryption, const std::string& key) override;
    void Request() override;
    bool ReadCustomizationFromFile(const char* folder, const char* name, const char* extension) override;
    void ApplyReceivedCustomization() override;
    void PostponeReceivedCustomization() override;
    bool ReadCustomizationFromDefaultFile() override;
    bool WriteCustomizationToFile(const char* folder, const char* name, const char* extension,
                                  const std::string& data) override;
    bool IsValidCustomization(const std::string& text) override;
    bool CustomizationFileExists() override;
    bool CopyCustomizationFileToCache(const char* folder, const char* name, const char* extension) override;
    std::string ExtractValue(const std::string& json, const std::string& key) override;
    void ClearDefaultData() override;
    void ResetCustomization() override;
    void SetUseEncryption(bool useEncryption) override;
    void SetEncryptionKey(const std::string& key) override;
    void SetInitialized(bool initialized) override;
    std::string GetHash() override;
    bool IsReceivedCustomizationInForce() override;
    bool IsUsingEncryption() override;
    bool IsInitialized() override;
    std::string GetRelativePath() override;
    void NotifyChange() override;
    void NotifyWillChange() override;
    void NotifyPostponed() override;
    bool Query(const std::string& key, double& value) override;
    bool Query(const std::string& key, int& value) override;
    bool Query(const std::string& key, std::string& value) override;
    bool Query(const std::string& key, bool& value) override;
    bool QueryBool(const std::string& key) override;
    std::string QueryString(const std::string& key) override;
    int QueryInt(const std::string& key) override;
    double QueryDouble(const std::string& key) override;

    // IEfbCustomizationDelegate
    void ProcessFeaturesData(com::IEfbClient* client, const com::Message& message) override;

    bool isRequestNeeded() const { return mRequestNeeded.load(); }
    int updateInterval() const { return mUpdateInterval.load(); }
    std::string lastReceivedData() const;
    std::string minimalDefaultData() const;
    std::string fullDefaultData() const;
    /// The folder that an empty folder argument stands for, ending with "/".
    static std::string workingFolder();

    CustomizationRequester& requester() { return *mRequester; }
    /// Tick step of the periodic request timer (500 ms); tests shorten it.
    int mTimerTickMs = 500;
    /// How long after its tries ran out a customization request no ground service took is asked again.
    static constexpr int kAskAgainLaterSeconds = 300;
    /// That wait as the requester keeps it; tests shorten it.
    std::chrono::milliseconds mAskAgainLater{kAskAgainLaterSeconds * 1000};

private:
    bool SetUpDefaults();
    bool ReadCustomization(std::string text);
    /// The size of the customization file that would hold text, as WriteCustomizationToFile writes it.
    std::size_t storedFileBytes(const std::string& text) const;
    /// Why a received text is no customization the file can keep and give back; empty when it is one.
    std::string receivedCustomizationError(const std::string& text) const;
    void notifyOrRethrow(const char* type, const std::string& content, const char* operation);
    bool findValue(const std::string& key, std::string& value) const;
    std::string encryptionKey() const;
    static std::string folderOf(const char* folder);

    // The flattened customization and the hash of the document last read.
    mutable std::shared_mutex mDataMutex;
    std::map<std::string, std::string> mData;
    std::string mHash;

    // Settings and texts written by the caller's thread and read by the request threads.
    mutable std::mutex mSettingsMutex;
    std::string mEncryptionKey;
    std::string mRelativePath;
    std::string mMinimalDefaultData;
    std::string mFullDefaultData;
    std::string mLastReceivedData;

    std::atomic<bool> mUseEncryption{false};
    std::atomic<bool> mInitialized{false};
    std::atomic<bool> mRequestNeeded{true};
    std::atomic<int> mUpdateInterval{10800};
    std::atomic<INotificationManager*> mNotificationManager{nullptr};
    std::atomic<com::IEfbClient*> mEfbClient{nullptr};
    int mConnectionHandle = 0;
    int mFailureHandle = 0;
    std::unique_ptr<ThreadUtils::TimedSignal> mTimer;
    // Last member: its threads use the members above until it is gone.
    std::unique_ptr<CustomizationRequester> mRequester;
};

}  // namespace zuz
