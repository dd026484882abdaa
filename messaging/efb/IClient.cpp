/*
 * Tests readiness through an adapter pointer that starts null.
 */
#include "messaging/efb/IClient.h"

#include "messaging/com/IAbstractComAdapter.h"

namespace zuz::com {

IClient::IClient() : mAbstractComAdapter(nullptr) {}

bool IClient::isReady() {
    // Loaded once, so check and call use one pointer.
    IAbstractComAdapter* adapter = mAbstractComAdapter.load();
    return adapter != nullptr && adapter->isConnected();
}

}  // namespace zuz::com
