/*
 * Keeps one box in step with a group of clients in both directions. Upwards, clientChanged reads
 * the clients and derives the common state; downwards, setChecked pushes one value to them. The
 * flag mPropagating separates the two, since each client reports back while it is being set.
 */
#include "screens/flightlists/MultiCheckboxController.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "screens/flightlists/MultiCheckboxClient.h"

#include <optional>

namespace Gui {

namespace {
using zuz::modules::DRAW;
}

MultiCheckboxController::MultiCheckboxController() = default;

MultiCheckboxController::~MultiCheckboxController() {
    for (const std::weak_ptr<MultiCheckboxClient>& weak : mClients) {
        if (const std::shared_ptr<MultiCheckboxClient> client = weak.lock()) {
            // Clients hold a plain pointer to the controller, which would dangle after this.
            client->setController(nullptr);
        }
    }
}

void MultiCheckboxController::addClient(const std::weak_ptr<MultiCheckboxClient>& client) {
    mClients.push_back(client);
    clientChanged();
}

void MultiCheckboxController::dropDeadClients() {
    std::erase_if(mClients, [](const std::weak_ptr<MultiCheckboxClient>& client) { return client.expired(); });
}

void MultiCheckboxController::clientChanged() {
    dropDeadClients();
    // Set before updateEnabled, because overrides may ask hasClients.
    mHasClients = !mClients.empty();
    updateEnabled();
    // During propagation the first client set would differ from those still waiting and show SOME
    // for a moment. Without clients the last state stays.
    if (mPropagating || !mHasClients) {
        return;
    }
    std::optional<bool> first;
    for (const std::weak_ptr<MultiCheckboxClient>& weak : mClients) {
        const std::shared_ptr<MultiCheckboxClient> client = weak.lock();
        if (!client || client->isExcluded()) {
            continue;
        }
        const bool checked = client->isChecked();
        if (!first) {
            first = checked;
        } else if (checked != *first) {
            // One difference settles it: checked, excluded, unchecked compares only the first and
            // third and gives SOME.
            setState(SOME);
            return;
        }
    }
    // If every client is excluded, first stays empty and the state becomes NONE.
    setState(first.value_or(false) ? ALL : NONE);
}

void MultiCheckboxController::setState(int state) {
    switch (state) {
    case NONE:
    case ALL:
    case SOME:
        break;
    default:
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "Incorect enum value");
        return;
    }
    mState = state;
    mBox.setPartial(state == SOME);
    // SOME counts as checked on the box, with the partial mark set beside it.
    mBox.setChecked(state != NONE, false);
}

void MultiCheckboxController::setChecked(bool checked) {
    dropDeadClients();
    setState(checked ? ALL : NONE);
    mPropagating = true;
    // A copy: a client's action may add or drop clients.
    const std::vector<std::weak_ptr<MultiCheckboxClient>> clients = mClients;
    for (const std::weak_ptr<MultiCheckboxClient>& weak : clients) {
        const std::shared_ptr<MultiCheckboxClient> client = weak.lock();
        // Excluded clients keep their own value.
        if (client && !client->isExcluded()) {
            client->setChecked(checked, true);
        }
    }
    mPropagating = false;
}

}  // namespace Gui
