/*
 * Passes the calls of a managed transport on to the one AMQP adapter it owns, created with this
 * object.
 */
#include "Zava/Zava_Main/ManagedAmqpAdapter.h"

#include "messaging/amqp/AmqpComAdapter.h"

ManagedAmqpAdapter::ManagedAmqpAdapter() : mAdapter(std::make_unique<zuz::com::AmqpComAdapter>()) {}

// Has to stay out of the header, where AmqpComAdapter is incomplete and the unique_ptr could not
// delete it.
ManagedAmqpAdapter::~ManagedAmqpAdapter() = default;

zuz::com::IAbstractComAdapter& ManagedAmqpAdapter::adapter() { return *mAdapter; }

void ManagedAmqpAdapter::bind(const ComAdapterBindings& bindings) {
    mAdapter->setConfigManager(bindings.config);
    mAdapter->setDelegate(bindings.receiver);
    mAdapter->setNotificationManager(bindings.notifications);
}

void ManagedAmqpAdapter::activate(const zuz::ServiceProperties& properties) { mAdapter->activate(&properties); }

void ManagedAmqpAdapter::deactivate() { mAdapter->deactivate(); }
