#pragma once

#include "framework/threads/InterruptibleThread.h"
#include "messaging/payloads/DispatcherRecords.h"
#include "services/dispatcher/IProfilesManager.h"
#include "services/dispatcher/PacedResend.h"
#include "services/dispatcher/ProfilesManagerDB.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

namespace zuz {
class INotificationManager;
}
namespace zuz::com {
class IEfbClient;
}  // namespace zuz::com

namespace dispatcher {

class ProfilesManager final : public IProfilesManager {
public:
    static constexpr const char* kDefaultProfileId = "DEFAULT_PROFILE";
    static constexpr const char* kDefaultProfileName = "DEFAULT PROFILE";
    static constexpr const char* kWorkingProfileId = "WORKING_PROFILE";

    /// Both may be null; neither is owned.
    ProfilesManager(zuz::com::IEfbClient* efbClient, zuz::INotificationManager* notifications);
    ~ProfilesManager() override;
    ProfilesManager(const ProfilesManager&) = delete;
    ProfilesManager& operator=(const ProfilesManager&) = delete;

    void requestProfileUpdates() override;
    void requestProfiles(const zuz::com::UniqueFlight& flight) override;
    void sendProfiles() override;
    bool load(const std::string& path) override;
    void addDefaultProfile() override;
    std::string addProfile(WeatherProfile& profile) override;
    bool updateProfile(WeatherProfile& profile) override;
    bool renameProfile(const std::string& profileId, const std::string& newName) override;
    bool deleteProfile(const std::string& profileId) override;
    bool getProfile(const std::string& profileId, WeatherProfile& profile) override;
    void getProfiles(std::map<std::string, WeatherProfile>& profiles, bool includeTemporary) override;
    std::string getBaseProfileId(const std::string& profileId) override;
    bool getActiveProfile(WeatherProfile& profile) override;
    std::string getActiveProfileId() override;
    std::string getWorkingProfileId() override { return kWorkingProfileId; }
    std::string getModifiedProfileId() override;
    std::string getDefaultProfileId() override { return kDefaultProfileId; }
    bool setActiveProfile(const std::string& profileId) override;
    void setActiveProfileModified() override;
    bool isActiveProfileModified() override;
    bool isProfileNameFree(const std::string& name) override;
    bool parseReceivedSettings(const std::string& json, DispatcherSettings& settings) override;
    void processReceivedProfiles(const zuz::com::Message& message) override;
    void processReceivedSaveAck(const zuz::com::Message& message) override;
    WeatherProfile makeProfile(const zuz::com::AocProfile& item) override;
    bool startAutoUpdate(std::int32_t periodSeconds) override;
    void stopAutoUpdate() override;
    bool isDispatched() override { return mDispatched.load(); }

    /// Microseconds in one second of the auto-update period; tests shorten it.
    std::int64_t mMicrosPerPeriodSecond = 1000000;
    /// How often a deferred profile request looks whether the client became ready.
    std::int64_t mRequestPollMicros = 100000;
    /// Paces the asking again for a flight's profiles lost with the connection; tests shorten its look.
    PacedResend& pacedAskAgain() { return mAskAgain; }

private:
    void notify(const std::string& content);
    /// Tells kProfilesSetAsideNotification that the stored file at path was set aside as aside.
    void tellSetAside(const std::string& path, const std::string& aside);
    void notifyActive(const std::string& content);
    void sendProfile(const WeatherProfile& profile);
    void sendRequest(const zuz::com::AocProfileRequest& request);
    /// The connection came or went, or a request was lost: a flight's own profile request that went out and
    /// got no answer is asked again once the connection is back, while its answer can still be of use.
    void onConnection(const std::string& content);
    void onRequestFailed(const std::string& content);
    /// A send of profiles the broker did not take: told when profiles changed here wait for their acknowledgement.
    void onProfilesNotSent(const std::string& content);
    /// Whether a profile changed here has not been acknowledged; false when the store cannot tell.
    bool awaitsAcknowledgement();
    /// Asks again for the flight's profiles when its request was lost; whether it did.
    bool askAgainForTheFlight();
    bool clientReady() const;
    std::string newProfileId() const;

    // The internal forms run with mMutex held.
    bool updateProfileLocked(WeatherProfile& profile);
    bool deleteProfileLocked(const std::string& profileId, bool send);
    bool setActiveProfileLocked(const std::string& profileId);

    void autoUpdateLoop(std::int64_t periodMicros);
    void requestLoop(const zuz::com::AocProfileRequest& request);

    static constexpr int kExpectedColumnCount = ProfilesManagerDB::kColumnCount;

    zuz::com::IEfbClient* const mEfbClient;
    zuz::INotificationManager* const mNotifications;
    ProfilesManagerDB mStore;

    std::mutex mMutex;
    std::map<std::string, WeatherProfile> mProfiles;
    bool mActiveModified = false;
    std::string mModifiedProfileId;
    std::string mActiveProfileId;
    std::atomic<bool> mDispatched{false};

    // A flight's own profile request that went out, until the profiles of that flight come. Nothing else asks
    // for them again: the periodic pass asks only for the dispatcher's updates.
    struct AwaitedFlightRequest {
        zuz::com::AocProfileRequest request;
        std::int64_t askedAt = 0;
        // Its connection was lost since it went out: it or its answer may be gone.
        bool lost = false;
    };
    std::mutex mAwaitedMutex;
    std::optional<AwaitedFlightRequest> mAwaitedFlight;
    int mConnectionHandle = 0;
    int mFailureHandle = 0;

    // Serialises restarts of the request worker so that a request is never lost between two.
    std::mutex mRequestWorkerMutex;
    InterruptibleThread mAutoUpdateWorker;
    InterruptibleThread mRequestWorker;
    // Last: its worker asks through the members above, so it ends first.
    PacedResend mAskAgain;
};

}  // namespace dispatcher
