#pragma once

#include "messaging/acars/IACARSService.h"

namespace zuz {

class INotificationManager;

/// The stand-alone ACARS service used where no aircraft link exists: it is
/// never connected and refuses every text, so nothing goes out over ACARS.
class STAPACARSService final : public IACARSService {
public:
    STAPACARSService() = default;
    STAPACARSService(const STAPACARSService&) = delete;
    STAPACARSService& operator=(const STAPACARSService&) = delete;
    ~STAPACARSService() override = default;

    void activate(const ServiceProperties& properties) override;
    void deactivate() override;
    bool isConnected() override;
    bool sendText(const std::string& text) override;

    /// Kept for a real link, which reports its outcomes through it.
    void setNotificationManager(INotificationManager* manager) { mNotificationManager = manager; }
    INotificationManager* notificationManager() const { return mNotificationManager; }

private:
    INotificationManager* mNotificationManager = nullptr;
};

}  // namespace zuz
