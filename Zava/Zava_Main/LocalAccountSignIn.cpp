#include "Zava/Zava_Main/LocalAccountSignIn.h"

#include "Zava/Zava_Main/AccountCredential.h"
#include "Zava/Zava_Main/UserDAta.h"
#include "framework/config/IConfigManager.h"
#include "framework/logger/Logger.h"

namespace {

const zuz::ModuleId kSignIn = zuz::moduleId("CORE");

}  // namespace

LocalAccountSignIn::LocalAccountSignIn(Sources sources, UserDAta& userData, Answers answers)
    : mSources(std::move(sources)), mUserData(userData), mAnswers(std::move(answers)) {}

void LocalAccountSignIn::signIn(const std::string& userId, const std::string& password) {
    // Neither the user id nor the password goes into the log.
    const std::optional<AccountCredential> account = configuredAccount();
    if (!account) {
        ZUZ_LOG(zuz::LOG_WARN, kSignIn, "Sign-in refused: no local account is configured");
    }
    if (account && account->matches(userId, password)) {
        mSignedIn = true;
        mUserId = userId;
        mUserData.setUserId(userId);
        ZUZ_LOG(zuz::LOG_INFO, kSignIn, "Sign-in accepted");
        if (mAnswers.userInfo) {
            mAnswers.userInfo(true);
        }
        if (mAnswers.result) {
            mAnswers.result(kVerified, {}, {});
        }
        return;
    }
    if (account) {
        ZUZ_LOG(zuz::LOG_INFO, kSignIn, "Sign-in refused: wrong user id or password");
    }
    // A refused attempt must not leave an earlier user signed in behind the dialog.
    endSignIn();
    if (mAnswers.result) {
        mAnswers.result(kWrongCredentials, {}, {});
    }
}

void LocalAccountSignIn::signOut() {
    if (mSignedIn) {
        ZUZ_LOG(zuz::LOG_INFO, kSignIn, "Signed out");
    }
    endSignIn();
}

void LocalAccountSignIn::endSignIn() {
    if (!mSignedIn) {
        return;
    }
    mSignedIn = false;
    mUserId.clear();
    mUserData.setUserId({});
    if (mAnswers.userInfo) {
        mAnswers.userInfo(false);
    }
}

IAccountSignIn::UserRecord LocalAccountSignIn::userRecord() const {
    UserRecord record;
    if (mSignedIn) {
        record[0] = mUserId;
    }
    return record;
}

std::optional<AccountCredential> LocalAccountSignIn::configuredAccount() const {
    if (!mSources.accountFile.empty()) {
        std::string refusal;
        std::optional<AccountCredential> account = AccountCredential::readFile(mSources.accountFile, refusal);
        if (!refusal.empty()) {
            // No fall-back to the application state: a file someone else could have written decides nothing.
            ZUZ_LOG(zuz::LOG_ERROR, kSignIn,
                    "The local account file " << mSources.accountFile << " is not used: " << refusal);
            return std::nullopt;
        }
        if (account) {
            return account;
        }
    }
    const zuz::IConfigManager* settings = mSources.settings ? mSources.settings() : nullptr;
    if (settings == nullptr) {
        return std::nullopt;
    }
    return AccountCredential::fromSettings(*settings);
}
