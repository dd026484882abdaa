/*
 * Owns one ACARS adapter for its whole life and passes the calls of a managed transport straight
 * on to it.
 */
#include "Zava/Zava_Main/ManagedAcarsAdapter.h"

#include "messaging/acars/AcarsComAdapter.h"

ManagedAcarsAdapter::ManagedAcarsAdapter() : mAdapter(std::make_unique<zuz::com::AcarsComAdapter>()) {}

// Defined here because unique_ptr needs the complete AcarsComAdapter to delete it, and the header
// only declares it.
ManagedAcarsAdapter::~ManagedAcarsAdapter() = default;

zuz::com::IAbstractComAdapter& ManagedAcarsAdapter::adapter() { return *mAdapter; }

void ManagedAcarsAdapter::bind(const ComAdapterBindings& bindings) {
    mAdapter->setComAdapterDelegate(bindings.receiver);
    mAdapter->setAcarsService(bindings.acarsService);
    mAdapter->setNotificationManager(bindings.notifications);
}

void ManagedAcarsAdapter::activate(const zuz::ServiceProperties& properties) { mAdapter->activate(&properties); }

void ManagedAcarsAdapter::deactivate() { mAdapter->deactivate(); }
