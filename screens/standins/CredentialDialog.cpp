#include "screens/standins/CredentialDialog.h"

namespace Gui {

CredentialDialog::CredentialDialog() : StandInDialog("CredentialDialog", 100.0, 60.0) {}

std::string CredentialDialog::className() const {
    return "CredentialDialog";
}

void CredentialDialog::setEntries(const std::string& userId, const std::string& password) {
    mUserId = userId;
    mPassword = password;
}

}  // namespace Gui
