#pragma once

#include "messaging/tiles/UplinkWxSettings.h"
#include "services/dispatcher/WeatherProfile.h"

#include <cstdint>
#include <map>
#include <string>

namespace zuz::com {
class Message;
struct AocProfile;
struct UniqueFlight;
}  // namespace zuz::com

namespace dispatcher {

/// Posted once when the stored profiles did not read and their file was set aside for a new
/// empty one; the content is a JSON object with the texts "file" and "setAsideAs".
inline constexpr const char* kProfilesSetAsideNotification = "DispatcherProfilesSetAside";

/// Posted when the broker did not take a send of profiles while profiles changed here wait for the ground
/// service's acknowledgement (a send of none tells nothing); the content is that of the "RequestFailed" of the send.
inline constexpr const char* kProfilesNotSentNotification = "DispatcherProfilesNotSent";

/// Posted (empty content) each time an acknowledgement of sent profiles has been applied.
inline constexpr const char* kProfilesAcknowledgedNotification = "DispatcherProfilesAcknowledged";

/// Weather settings a dispatcher sent, with the dispatcher's message.
struct DispatcherSettings {
    zuz::com::UplinkWxSettings settings;
    std::string message;
};

/// The dispatcher's weather-settings profiles: a map mirrored in the profile
/// store, one active profile, a built-in default profile, and their exchange
/// with the ground service. Changes are announced as "DispatcherProfileList",
/// "DispatcherActiveProfile" and "ProfileRename" notifications, posted on the
/// changing thread, mostly while the manager's lock is held: listeners must
/// not call back into the manager.
class IProfilesManager {
public:
    virtual ~IProfilesManager() = default;

    virtual void requestProfileUpdates() = 0;
    virtual void requestProfiles(const zuz::com::UniqueFlight& flight) = 0;
    virtual void sendProfiles() = 0;
    virtual bool load(const std::string& path) = 0;
    virtual void addDefaultProfile() = 0;
    virtual std::string addProfile(WeatherProfile& profile) = 0;
    virtual bool updateProfile(WeatherProfile& profile) = 0;
    virtual bool renameProfile(const std::string& profileId, const std::string& newName) = 0;
    virtual bool deleteProfile(const std::string& profileId) = 0;
    virtual bool getProfile(const std::string& profileId, WeatherProfile& profile) = 0;
    virtual void getProfiles(std::map<std::string, WeatherProfile>& profiles, bool includeTemporary) = 0;
    virtual std::string getBaseProfileId(const std::string& profileId) = 0;
    virtual bool getActiveProfile(WeatherProfile& profile) = 0;
    virtual std::string getActiveProfileId() = 0;
    virtual std::string getWorkingProfileId() = 0;
    virtual std::string getModifiedProfileId() = 0;
    virtual std::string getDefaultProfileId() = 0;
    virtual bool setActiveProfile(const std::string& profileId) = 0;
    virtual void setActiveProfileModified() = 0;
    virtual bool isActiveProfileModified() = 0;
    virtual bool isProfileNameFree(const std::string& name) = 0;
    virtual bool parseReceivedSettings(const std::string& json, DispatcherSettings& settings) = 0;
    virtual void processReceivedProfiles(const zuz::com::Message& message) = 0;
    virtual void processReceivedSaveAck(const zuz::com::Message& message) = 0;
    virtual WeatherProfile makeProfile(const zuz::com::AocProfile& item) = 0;
    virtual bool startAutoUpdate(std::int32_t periodSeconds) = 0;
    virtual void stopAutoUpdate() = 0;
    virtual bool isDispatched() = 0;
};

}  // namespace dispatcher
