/*
 * Guards a single message slot with a mutex and a pending flag; post overwrites the slot, and take
 * clears the flag.
 */
#include "screens/map/PendingStatusMessage.h"

namespace Gui {

void PendingStatusMessage::post(bool on, const std::string& text) {
    const std::lock_guard lock(mMutex);
    mMessage = {on, text};
    mPending = true;
}

std::optional<PendingStatusMessage::Message> PendingStatusMessage::take() {
    const std::lock_guard lock(mMutex);
    if (!mPending) {
        return std::nullopt;
    }
    mPending = false;
    return mMessage;
}

}  // namespace Gui
