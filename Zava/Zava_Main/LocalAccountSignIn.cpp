/*
 * Checks a typed user id and password against the one configured account and keeps who is signed
 * in. signIn reads the account, then compares in place or hands the slow comparison to the thread
 * mCheck, whose answer travels through mPost to finishAttempt. The signed-in state and mChecking
 * have no lock: they rely on mPost running its tasks on the thread that calls signIn.
 */
#include "Zava/Zava_Main/LocalAccountSignIn.h"

#include "Zava/Zava_Main/AccountCredential.h"
#include "Zava/Zava_Main/UserDAta.h"
#include "framework/config/IConfigManager.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/threads/ThreadUtils.h"

#include <openssl/crypto.h>

#include <exception>

namespace {

using zuz::modules::CORE;

}  // namespace

LocalAccountSignIn::LocalAccountSignIn(Sources sources, UserDAta& userData, Answers answers, Post post)
    : mSources(std::move(sources)), mUserData(userData), mAnswers(std::move(answers)), mPost(std::move(post)) {}

LocalAccountSignIn::~LocalAccountSignIn() {
    // Given up before the join, so that an answer already posted finds its weak pointer expired
    // and leaves the destroyed object alone.
    mAlive.reset();
    if (mCheck.joinable()) {
        mCheck.join();
    }
}

void LocalAccountSignIn::signIn(const std::string& userId, const std::string& password) {
    // Neither the user id nor the password goes into the log.
    if (mChecking) {
        ZUZ_LOG(zuz::LOG_INFO, CORE, "Sign-in ignored: the previous attempt is still being checked");
        return;
    }
    bool unreadableFile = false;
    std::optional<AccountCredential> account = configuredAccount(unreadableFile);
    if (!account) {
        if (unreadableFile) {
            ZUZ_LOG(zuz::LOG_WARN, CORE, "Sign-in refused: the local account file cannot be read");
            finishAttempt(false, {}, kAccountUnreadable);
        } else {
            ZUZ_LOG(zuz::LOG_WARN, CORE, "Sign-in refused: no local account is configured");
            finishAttempt(false, {});
        }
        return;
    }
    if (!mPost) {
        // Nothing to answer through later: the caller waits for the check.
        finishAttempt(account->matches(userId, password), userId);
        return;
    }
    // Assigning to a std::thread that is still joinable ends the program, so the old one has to be
    // joined before mCheck is reused.
    if (mCheck.joinable()) {
        // The previous check has answered already; its thread only has to end.
        mCheck.join();
    }
    mChecking = true;
    const std::weak_ptr<const bool> alive = mAlive;
    // The thread owns its account, user id and password, because the caller's strings may be gone
    // before it runs; mutable lets it overwrite the password below.
    mCheck = std::thread([this, alive, account = std::move(*account), userId,
                          secret = std::string(password)]() mutable {
        ThreadUtils::setCurrentThreadName("LocalAccountSignIn - check");
        bool accepted = false;
        // An exception that leaves a thread function ends the program. A check that throws leaves
        // accepted false and so counts as a refusal.
        try {
            accepted = account.matches(userId, secret);
        } catch (const std::exception& error) {
            ZUZ_LOG(zuz::LOG_ERROR, CORE, "Sign-in check failed: " << error.what());
        }
        // Reached after a caught failure too. Unlike a plain memset on a buffer about to die, this
        // call is not optimised away.
        OPENSSL_cleanse(secret.data(), secret.size());
        try {
            mPost([this, alive, accepted, userId] {
                if (alive.lock()) {
                    finishAttempt(accepted, userId);
                }
            });
        } catch (const std::exception& error) {
            ZUZ_LOG(zuz::LOG_ERROR, CORE, "Sign-in answer lost: " << error.what());
        }
    });
}

// State is updated before the answers are called, so a handler that asks isSignedIn or userRecord
// sees the new outcome.
void LocalAccountSignIn::finishAttempt(bool accepted, const std::string& userId, int refusedAs) {
    mChecking = false;
    if (accepted) {
        mSignedIn = true;
        mUserId = userId;
        // A failed save does not undo the sign-in: the user counts as signed in, and notSaved is
        // called after the result.
        const bool saved = mUserData.setUserId(userId);
        ZUZ_LOG(zuz::LOG_INFO, CORE, "Sign-in accepted");
        if (mAnswers.userInfo) {
            mAnswers.userInfo(true);
        }
        if (mAnswers.result) {
            mAnswers.result(kVerified, {}, {});
        }
        if (!saved && mAnswers.notSaved) {
            mAnswers.notSaved();
        }
        return;
    }
    ZUZ_LOG(zuz::LOG_INFO, CORE, "Sign-in refused");
    // A refused attempt must not leave an earlier user signed in behind the dialog.
    endSignIn();
    if (mAnswers.result) {
        // A file that did not read is named, so that whoever keeps the installation knows which to mend.
        mAnswers.result(refusedAs, {}, refusedAs == kAccountUnreadable ? mSources.accountFile : std::string());
    }
}

void LocalAccountSignIn::signOut() {
    if (mSignedIn) {
        ZUZ_LOG(zuz::LOG_INFO, CORE, "Signed out");
    }
    endSignIn();
}

// Without a signed-in user this does nothing, so a refused first attempt neither clears the stored
// user id nor calls userInfo.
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

// An account from the file wins, and a refusal text ends the search with none. Only when readFile
// gives neither, or no file is named, do the settings decide.
std::optional<AccountCredential> LocalAccountSignIn::configuredAccount(bool& unreadableFile) const {
    unreadableFile = false;
    if (!mSources.accountFile.empty()) {
        std::string refusal;
        std::optional<AccountCredential> account =
            AccountCredential::readFile(mSources.accountFile, refusal, unreadableFile);
        if (!refusal.empty()) {
            // No fall-back to the application state: a file someone else could have written decides nothing.
            ZUZ_LOG(zuz::LOG_ERROR, CORE,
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
