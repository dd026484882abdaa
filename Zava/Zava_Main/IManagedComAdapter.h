#pragma once

#include "PeltoCore/PeltoSer/include/Any.h"

namespace zuz {
class IACARSService;
class IConfigManager;
class INotificationManager;
}  // namespace zuz
namespace zuz::com {
class IAbstractComAdapter;
class IComDelegate;
}  // namespace zuz::com

/// What the composition root binds to a transport; each transport takes the part it needs.
struct ComAdapterBindings {
    zuz::IConfigManager* config = nullptr;
    /// The receiver of incoming messages (the EFB client).
    zuz::com::IComDelegate* receiver = nullptr;
    zuz::IACARSService* acarsService = nullptr;
    zuz::INotificationManager* notifications = nullptr;
};

/// A transport as the composition root drives it: the adapter the EFB client
/// sends through, with its service life cycle.
class IManagedComAdapter {
public:
    virtual ~IManagedComAdapter() = default;

    virtual zuz::com::IAbstractComAdapter& adapter() = 0;
    virtual void bind(const ComAdapterBindings& bindings) = 0;
    virtual void activate(const zuz::ServiceProperties& properties) = 0;
    /// Disconnects and ends the adapter's activity.
    virtual void deactivate() = 0;
};
