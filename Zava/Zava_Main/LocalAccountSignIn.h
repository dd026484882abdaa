#pragma once

#include "Zava/Zava_Main/IAccountSignIn.h"

#include <functional>
#include <optional>
#include <string>

class AccountCredential;
class UserDAta;

namespace zuz {
class IConfigManager;
}

/// The sign-in of a local account: no ground service checks the credentials,
/// the one account of this installation is configured beside the program. Its
/// user id and password hash come from "account.json" in the user-data folder
/// (readable by its owner only) or, without that file, from the section
/// "Account" of the application state; without either every attempt fails.
/// The entry is read at each attempt, so a newly written one counts at once. A
/// sign-in lasts until the sign-out or the end of the process.
class LocalAccountSignIn final : public IAccountSignIn {
public:
    struct Sources {
        /// Full path of "account.json"; empty for none.
        std::string accountFile;
        /// The application state; none when it is not at hand.
        std::function<const zuz::IConfigManager*()> settings;
    };

    /// userData gets the user id after each sign-in and sign-out; it must outlive this object.
    LocalAccountSignIn(Sources sources, UserDAta& userData, Answers answers);

    void signIn(const std::string& userId, const std::string& password) override;
    void signOut() override;
    bool isSignedIn() const override { return mSignedIn; }
    UserRecord userRecord() const override;

private:
    std::optional<AccountCredential> configuredAccount() const;
    void endSignIn();

    Sources mSources;
    UserDAta& mUserData;
    Answers mAnswers;
    bool mSignedIn = false;
    std::string mUserId;
};
