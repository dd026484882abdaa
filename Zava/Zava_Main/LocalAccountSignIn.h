#pragma once

#include "Zava/Zava_Main/IAccountSignIn.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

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
///
/// The password hash is slow on purpose, so it is computed on a thread of its
/// own and the answer comes back through the GUI thread's task queue; everything
/// else, the answers included, runs on the GUI thread.
class LocalAccountSignIn final : public IAccountSignIn {
public:
    struct Sources {
        /// Full path of "account.json"; empty for none.
        std::string accountFile;
        /// The application state; none when it is not at hand.
        std::function<const zuz::IConfigManager*()> settings;
    };
    /// Hands a task to the GUI thread; callable from any thread.
    using Post = std::function<void(std::function<void()>)>;

    /// userData gets the user id after each sign-in and sign-out; it must outlive this object.
    LocalAccountSignIn(Sources sources, UserDAta& userData, Answers answers, Post post);
    /// Waits for a running check; its answer is dropped.
    ~LocalAccountSignIn() override;
    LocalAccountSignIn(const LocalAccountSignIn&) = delete;
    LocalAccountSignIn& operator=(const LocalAccountSignIn&) = delete;

    /// Without an account the refusal comes at once; otherwise after the check.
    /// An attempt while one is being checked is ignored.
    void signIn(const std::string& userId, const std::string& password) override;
    void signOut() override;
    bool isSignedIn() const override { return mSignedIn; }
    UserRecord userRecord() const override;
    bool isChecking() const { return mChecking; }

private:
    /// unreadableFile: the account file is there but did not read, which decides the refusal.
    std::optional<AccountCredential> configuredAccount(bool& unreadableFile) const;
    void finishAttempt(bool accepted, const std::string& userId, int refusedAs = kWrongCredentials);
    void endSignIn();

    Sources mSources;
    UserDAta& mUserData;
    Answers mAnswers;
    Post mPost;
    bool mSignedIn = false;
    bool mChecking = false;
    std::string mUserId;
    /// Lets a posted answer tell whether this object still exists.
    std::shared_ptr<const bool> mAlive = std::make_shared<const bool>(true);
    std::thread mCheck;
};
