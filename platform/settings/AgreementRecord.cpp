/*
 * Keeps the accepted agreement as one value in the user settings store and answers from it whether
 * this client version was accepted. The readers share one logged read, which reports a store that
 * does not exist as information and the other failures as errors, and then reduce its result to a
 * text or a check. Nothing is cached, so each question reads the store and may log again.
 */
#include "platform/settings/AgreementRecord.h"

#include "framework/logger/Logger.h"
#include "platform/settings/IUserSettingsStore.h"

void storeAgreementAccepted(IUserSettingsStore& store) {
    // The file store creates its "key" and sets the value in one step, so a
    // failure is the value's.
    std::string error;
    if (!store.write(AGREEMENT_SETTINGS_KEY, AGREEMENT_CLIENT_VERSION, error)) {
        ZUZ_LOG(zuz::LOG_ERROR, zuz::MODULE_MAIN,
                "Error during setting registry value for Eula. System Error code:" << error);
    }
}

namespace {

/// The record as read, each way of not finding it logged.
SettingsRead readLogged(const IUserSettingsStore& store) {
    const SettingsRead read = store.read(AGREEMENT_SETTINGS_KEY);
    switch (read.status) {
    case SettingsRead::FOUND:
        break;
    case SettingsRead::NO_STORE:
        ZUZ_LOG(zuz::LOG_INFO, zuz::MODULE_MAIN, "Registry key for Eula doesnt exist.");
        break;
    case SettingsRead::STORE_UNREADABLE:
        ZUZ_LOG(zuz::LOG_ERROR, zuz::MODULE_MAIN,
                "Error during opening registry key for Eula. System Error code:" << read.error);
        break;
    // A store that lacks the value is logged as an error just like an unreadable value, but
    // checkAgreement gives a location only for the latter.
    case SettingsRead::NO_VALUE:
    case SettingsRead::VALUE_UNREADABLE:
        ZUZ_LOG(zuz::LOG_ERROR, zuz::MODULE_MAIN,
                "Error during getting registry value for Eula. System Error code:" << read.error);
        break;
    }
    return read;
}

}  // namespace

std::string readAgreementVersion(const IUserSettingsStore& store) {
    const SettingsRead read = readLogged(store);
    return read.status == SettingsRead::FOUND ? read.value : std::string();
}

bool isAgreementAccepted(const IUserSettingsStore& store) {
    // A failed read arrives as an empty text, which never equals the version and so counts as not
    // accepted.
    return readAgreementVersion(store) == AGREEMENT_CLIENT_VERSION;
}

AgreementCheck checkAgreement(const IUserSettingsStore& store) {
    const SettingsRead read = readLogged(store);
    AgreementCheck check;
    check.accepted = read.status == SettingsRead::FOUND && read.value == AGREEMENT_CLIENT_VERSION;
    if (read.status == SettingsRead::STORE_UNREADABLE || read.status == SettingsRead::VALUE_UNREADABLE) {
        check.unreadableRecord = store.location();
    }
    return check;
}
