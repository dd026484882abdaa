#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"
#include "services/briefing/BriefingFolderFault.h"

#include <string>

namespace zuz {
class ICustomizationManager;
class INotificationManager;
}  // namespace zuz
namespace zuz::com {
class IEfbClient;
struct UniqueFlight;
}  // namespace zuz::com

namespace preflight {

/// Posted with "UNWRITABLE" when briefings cannot be stored (`folderFault` says where and
/// why), and with "WRITABLE" once one was stored again after that.
inline constexpr const char* kBriefingFolderNotification = "PreflightBriefing folder";

/// A stored briefing document with the times the ground service gave it.
struct PreflightBriefingFile {
    std::string path;
    std::string issueTime;
    std::string preflightTime;
};

/// Preflight briefings of flights: requested from the ground service, stored as
/// documents in the briefing folder with a ".meta" file beside each.
class IPreflightBriefingManager {
public:
    virtual ~IPreflightBriefingManager() = default;
    virtual void setFlag(bool flag) = 0;
    /// Returns at once; the request is sent on the manager's request thread.
    virtual void requestPreflightBriefing(const zuz::com::UniqueFlight& flight) = 0;
    virtual void setPath(const std::string& folder) = 0;
    virtual std::string getPath() const = 0;
    /// The newest stored document of the flight; all texts empty when there is none.
    virtual PreflightBriefingFile findLatestBriefing(const zuz::com::UniqueFlight& flight) = 0;
    virtual void deleteAllBriefings() = 0;
    virtual void activate(const zuz::ServiceProperties* properties) = 0;
    virtual void deactivate() = 0;
    virtual void setCustomizationManager(zuz::ICustomizationManager* manager) = 0;
    virtual void setEfbClient(zuz::com::IEfbClient* client) = 0;
    virtual void setNotificationManager(zuz::INotificationManager* manager) = 0;
    virtual void unsetCustomizationManager() = 0;
    virtual void unsetEfbClient() = 0;
    virtual void unsetNotificationManager() = 0;
    /// Why briefings cannot be stored now; nothing while they can.
    virtual BriefingFolderFault folderFault() const { return {}; }
};

}  // namespace preflight
