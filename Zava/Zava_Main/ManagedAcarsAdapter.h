#pragma once

#include "Zava/Zava_Main/IManagedComAdapter.h"

#include <memory>

namespace zuz::com {
class AcarsComAdapter;
}

/// The ACARS adapter of the aircraft's data link as a managed transport.
class ManagedAcarsAdapter final : public IManagedComAdapter {
public:
    ManagedAcarsAdapter();
    ~ManagedAcarsAdapter() override;
    ManagedAcarsAdapter(const ManagedAcarsAdapter&) = delete;
    ManagedAcarsAdapter& operator=(const ManagedAcarsAdapter&) = delete;

    zuz::com::IAbstractComAdapter& adapter() override;
    /// The receiver, the stand-alone ACARS service and the notification manager.
    void bind(const ComAdapterBindings& bindings) override;
    void activate(const zuz::ServiceProperties& properties) override;
    /// Disconnects, which ends the sending and receiving threads.
    void deactivate() override;

private:
    std::unique_ptr<zuz::com::AcarsComAdapter> mAdapter;
};
