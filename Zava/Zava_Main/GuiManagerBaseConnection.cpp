#include "Zava/Zava_Main/GuiManagerBase.h"

// Connection management. These operations are not carried out by this build yet.

void GuiManagerBase::pickAndSetConnectionType() {
    notBuiltYet(__func__);
}

void GuiManagerBase::handleConnectionEvent() {
    notBuiltYet(__func__);
}

void GuiManagerBase::switchCommunicationManager(int /*connectionType*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::applyConnectionTypeFromSettings() {
    notBuiltYet(__func__);
}

bool GuiManagerBase::isAirbusClass2ConnectionEnabled() {
    notBuiltYet(__func__);
    return false;
}

void GuiManagerBase::showConnectionWindowFor(int /*connectionType*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::disconnectAid() {
    notBuiltYet(__func__);
}

void GuiManagerBase::debugWindowToggleConnection(const std::string& /*argument*/) {
    notBuiltYet(__func__);
}
