#include "Zava/Zava_Main/GuiManagerBase.h"

// Button dispatch. These operations are not carried out by this build yet.

void GuiManagerBase::ButtonStateChanged(int /*productId*/, bool /*on*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::ButtonPressed(int /*identifier*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::CheckButtonPressed(int /*identifier*/, bool /*state*/) {
    notBuiltYet(__func__);
}

void GuiManagerBase::runCheckButton(int /*identifier*/, bool /*state*/) {
    notBuiltYet(__func__);
}
