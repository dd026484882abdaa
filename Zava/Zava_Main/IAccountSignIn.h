#pragma once

#include <array>
#include <functional>
#include <string>

/// The account sign-in behind the sign-in dialog: it checks the entered
/// credentials, keeps whether a user is signed in and tells the controller.
/// GUI thread only.
class IAccountSignIn {
public:
    /// Results, numbered as the rows of the notification pop-ups' sign-in table.
    static constexpr int kVerified = 2;
    static constexpr int kWrongCredentials = 6;
    /// Refused because the stored account file did not read; the answer's second text names the file.
    static constexpr int kAccountUnreadable = 11;

    /// How the sign-in answers.
    struct Answers {
        /// After each sign-in and sign-out: whether a user is signed in now.
        std::function<void(bool signedIn)> userInfo;
        /// After each attempt: its result and two texts of the answer.
        std::function<void(int result, const std::string& first, const std::string& second)> result;
        /// After a sign-in whose user id could not be saved: it will not outlast this run.
        std::function<void()> notSaved;
    };

    /// The signed-in user's record of three texts; empty while nobody is signed in.
    using UserRecord = std::array<std::string, 3>;

    virtual ~IAccountSignIn() = default;

    /// Checks the credentials and answers; the password is neither kept nor logged.
    virtual void signIn(const std::string& userId, const std::string& password) = 0;
    /// Ends the sign-in of the user and answers; nothing when nobody is signed in.
    virtual void signOut() = 0;
    virtual bool isSignedIn() const = 0;
    virtual UserRecord userRecord() const = 0;
};
