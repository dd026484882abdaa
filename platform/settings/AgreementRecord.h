#pragma once

#include <string>

class IUserSettingsStore;

/// The client version whose agreement the user accepts once.
inline constexpr const char* AGREEMENT_CLIENT_VERSION = "Kiv_V2.0.0.3";
/// Where the accepted version is kept.
inline constexpr const char* AGREEMENT_SETTINGS_KEY = "SOFTWARE/Zava/Version";

/// Records that the user accepted the agreement of this client version. Failures
/// are logged; the user is then asked again at the next start.
void storeAgreementAccepted(IUserSettingsStore& store);
/// The accepted version, or an empty text when none can be read.
std::string readAgreementVersion(const IUserSettingsStore& store);
/// The stored version is exactly this client's version.
bool isAgreementAccepted(const IUserSettingsStore& store);

/// What the start finds of the record.
struct AgreementCheck {
    bool accepted = false;
    /// Where the record is kept, when it is there but did not read (a damaged or cut-short file, a value of
    /// another kind); empty when it read or was never stored.
    std::string unreadableRecord;
};
/// As isAgreementAccepted, telling also a record that did not read from one never stored.
AgreementCheck checkAgreement(const IUserSettingsStore& store);
