#pragma once

#include "Zava/Zava_Main/IManagedComAdapter.h"

#include <memory>

namespace zuz::com {
class AmqpComAdapter;
}

/// The AMQP adapter of the ground service as a managed transport.
class ManagedAmqpAdapter final : public IManagedComAdapter {
public:
    ManagedAmqpAdapter();
    ~ManagedAmqpAdapter() override;
    ManagedAmqpAdapter(const ManagedAmqpAdapter&) = delete;
    ManagedAmqpAdapter& operator=(const ManagedAmqpAdapter&) = delete;

    zuz::com::IAbstractComAdapter& adapter() override;
    /// The configuration manager, the receiver and the notification manager.
    void bind(const ComAdapterBindings& bindings) override;
    void activate(const zuz::ServiceProperties& properties) override;
    void deactivate() override;

private:
    std::unique_ptr<zuz::com::AmqpComAdapter> mAdapter;
};
