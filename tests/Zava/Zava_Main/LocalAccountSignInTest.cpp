/*
 * Checks sign-in against one local account, stored as a file or as settings. signIn() may start
 * the password check on another thread, which posts its answer to the GUI task queue; here an
 * inbox holds that task until the test runs it, so the test decides when the answer takes effect.
 * The fixture records answers in order and keeps the user data in a temporary folder. Further
 * tests cover refused files, the limits of an entry, the hash, and what may reach the log or the
 * disk.
 */
#include "Zava/Zava_Main/LocalAccountSignIn.h"

#include "Zava/Zava_Main/AccountCredential.h"
#include "Zava/Zava_Main/UserDAta.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempDir.h"
#include "tests/weather/download/MemoryConfig.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

// The lowest count an entry may have, so that the many derivations in these tests stay quick.
constexpr int kFastIterations = AccountCredential::kMinIterations;
const std::string kUser = "pilot7";
const std::string kPassword = "Tr1cky-Secret-Phrase";

/// The GUI thread's task queue as the sign-in sees it: tasks posted from the
/// check's thread wait here until the test runs them.
class SignInTaskInbox {
public:
    void post(std::function<void()> task) {
        {
            const std::lock_guard lock(mMutex);
            mTasks.push_back(std::move(task));
        }
        // Notifies after the lock is released, so the woken thread does not at once wait for the
        // mutex.
        mPosted.notify_all();
    }

    /// Waits (generously) for a posted task and runs the first one; false when none came.
    bool runNext() {
        std::function<void()> task;
        {
            std::unique_lock lock(mMutex);
            // The condition is also checked before waiting, so a task posted earlier is not missed
            // and a spurious wake-up does no harm. The 30 seconds are used up only when no task
            // comes.
            if (!mPosted.wait_for(lock, std::chrono::seconds(30), [this] { return !mTasks.empty(); })) {
                return false;
            }
            task = std::move(mTasks.front());
            mTasks.erase(mTasks.begin());
        }
        // Runs outside the lock, so the task may itself call post() or waiting() without blocking
        // on the mutex.
        task();
        return true;
    }

    std::size_t waiting() const {
        const std::lock_guard lock(mMutex);
        return mTasks.size();
    }

private:
    mutable std::mutex mMutex;
    std::condition_variable mPosted;
    std::vector<std::function<void()>> mTasks;
};

class LocalAccountSignInTest : public ::testing::Test {
protected:
    // Where configure() puts the account; None leaves both places untouched.
    enum class Source { File, Settings, None };

    void configure(Source source) {
        const auto credential = AccountCredential::derive(kUser, kPassword, kFastIterations);
        // A failed ASSERT in a helper leaves only the helper. The test itself would go on and then
        // fail at its own checks.
        ASSERT_TRUE(credential);
        if (source == Source::File) {
            ASSERT_TRUE(credential->writeFile(accountPath));
        } else if (source == Source::Settings) {
            writeSettings(*credential);
        }
    }

    /// The same entry as the file's, as keys of the section "Account".
    void writeSettings(const AccountCredential& credential) {
        rapidjson::Document entry;
        // The values are taken from the credential's own JSON, so file and settings get the same
        // salt and hash and differ only in where they are kept.
        entry.Parse(credential.toJson().c_str());
        ASSERT_TRUE(entry.IsObject());
        for (const char* key : {"UserId", "Salt", "PasswordHash"}) {
            settings->setString(key, entry[key].GetString(), "Account");
        }
        settings->setInt("Iterations", entry["Iterations"].GetInt(), "Account");
    }

    LocalAccountSignIn makeSignIn() {
        IAccountSignIn::Answers answers;
        // Both answers go into one list, so the tests also check their order: the user information
        // comes before the result.
        answers.userInfo = [this](bool signedIn) { calls.push_back(signedIn ? "userInfo(true)" : "userInfo(false)"); };
        answers.result = [this](int result, const std::string&, const std::string& second) {
            calls.push_back("result(" + std::to_string(result) + ")");
            secondTexts.push_back(second);
        };
        // Constructed directly in the caller's variable, so the object never moves. The settings
        // are fetched through a callback, so a test may replace them before it builds the next
        // sign-in.
        return LocalAccountSignIn(LocalAccountSignIn::Sources{accountPath, [this] { return settings.get(); }}, userData,
                                  answers, [this](std::function<void()> task) { inbox.post(std::move(task)); });
    }

    /// One attempt up to its answer, which may come from the check's thread.
    void attempt(LocalAccountSignIn& signIn, const std::string& user, const std::string& password) {
        signIn.signIn(user, password);
        // An attempt can be refused at once without starting a check. Waiting for a task then
        // would last the full 30 seconds and fail, so the inbox is asked only while a check runs.
        if (signIn.isChecking()) {
            ASSERT_TRUE(inbox.runNext());
        }
        EXPECT_FALSE(signIn.isChecking());
    }

    /// Every file under the user-data folder, whole.
    std::string everyFile() const {
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
            if (entry.is_regular_file()) {
                all += kivtest::readFile(entry.path());
            }
        }
        return all;
    }

    kivtest::TempDir dir;
    // Initialised from dir, which must stay declared above it.
    std::string accountPath = (dir / "account.json").string();
    UserDAta userData{(dir / "UserData.json").string()};
    std::unique_ptr<wxdltest::MemoryConfig> settings = std::make_unique<wxdltest::MemoryConfig>();
    kivtest::CapturingLogWriter log;
    std::vector<std::string> calls;
    std::vector<std::string> secondTexts;
    SignInTaskInbox inbox;
};

TEST_F(LocalAccountSignInTest, AttemptsAreAnsweredWithTheSignInTableResults) {
    // The wrong attempts include a password in other letter case and a user id that is only the
    // beginning of the right one, so neither a loose nor a partial comparison would pass.
    struct Case {
        const char* name;
        Source source;
        std::string user;
        std::string password;
        bool signedIn;
    };
    const std::vector<Case> cases = {
        {"right, from the file", Source::File, kUser, kPassword, true},
        {"right, from the settings", Source::Settings, kUser, kPassword, true},
        {"wrong password", Source::File, kUser, kPassword + "x", false},
        {"password of another case", Source::File, kUser, "tr1cky-secret-phrase", false},
        {"empty password", Source::File, kUser, "", false},
        {"wrong user", Source::File, "pilot8", kPassword, false},
        {"user id as a prefix", Source::Settings, "pilot", kPassword, false},
        {"no account configured", Source::None, kUser, kPassword, false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        // A file from the previous case would be used before the settings, so both sources start
        // empty each time.
        std::filesystem::remove(accountPath);
        settings = std::make_unique<wxdltest::MemoryConfig>();
        calls.clear();
        configure(item.source);
        LocalAccountSignIn signIn = makeSignIn();

        attempt(signIn, item.user, item.password);

        EXPECT_EQ(signIn.isSignedIn(), item.signedIn);
        if (item.signedIn) {
            // The result is 2 for a successful attempt and 6 for a refused one. A refusal sends no
            // user information here, because nobody was signed in before.
            EXPECT_EQ(calls, (std::vector<std::string>{"userInfo(true)", "result(2)"}));
            EXPECT_EQ(userData.getUserId(), kUser);
            // A second object reads the file anew, which proves that the user id was saved and not
            // just kept in memory.
            EXPECT_EQ(UserDAta((dir / "UserData.json").string()).getUserId(), kUser);
            EXPECT_EQ(signIn.userRecord()[0], kUser);
        } else {
            EXPECT_EQ(calls, (std::vector<std::string>{"result(6)"}));
            EXPECT_EQ(signIn.userRecord(), IAccountSignIn::UserRecord{});
        }
        // The fixture's user data lasts through all cases, so the id is cleared before the next
        // one.
        userData.setUserId({});
    }
}

TEST_F(LocalAccountSignInTest, WithoutAnAccountEveryAttemptFailsAndSaysWhy) {
    LocalAccountSignIn signIn = makeSignIn();

    attempt(signIn, kUser, kPassword);
    // Empty input is answered like any other attempt and is not dropped silently.
    attempt(signIn, "", "");

    EXPECT_EQ(calls, (std::vector<std::string>{"result(6)", "result(6)"}));
    EXPECT_TRUE(log.contains("Sign-in refused: no local account is configured"));
}

TEST_F(LocalAccountSignInTest, AnAccountFileOthersCanReadOrChangeIsRefusedWithoutFallingBack) {
    // The settings hold a valid account, so falling back to them after refusing the file would
    // sign the user in and fail the test.
    configure(Source::Settings);
    // Every mode gives the group or others at least one right beyond 0600; the last gives the
    // group nothing but execution.
    for (const mode_t mode : {0640, 0604, 0644, 0660, 0606, 0610}) {
        // The mode appears as a decimal number in a failure message: 0640 is shown as 416.
        SCOPED_TRACE(mode);
        configure(Source::File);
        ASSERT_EQ(::chmod(accountPath.c_str(), mode), 0);
        calls.clear();
        log.clear();
        LocalAccountSignIn signIn = makeSignIn();

        attempt(signIn, kUser, kPassword);

        EXPECT_FALSE(signIn.isSignedIn());
        EXPECT_EQ(calls, (std::vector<std::string>{"result(6)"}));
        EXPECT_TRUE(log.contains("it must be 0600")) << log.all();
    }
}

TEST_F(LocalAccountSignInTest, ALinkedOrBrokenAccountFileIsRefused) {
    const std::string target = (dir / "elsewhere.json").string();
    const auto credential = AccountCredential::derive(kUser, kPassword, kFastIterations);
    ASSERT_TRUE(credential && credential->writeFile(target));
    // The target is a valid account file, so the link itself is the only reason to refuse.
    std::filesystem::create_symlink(target, accountPath);
    LocalAccountSignIn signIn = makeSignIn();

    attempt(signIn, kUser, kPassword);
    EXPECT_FALSE(signIn.isSignedIn());
    EXPECT_TRUE(log.contains("symbolic link"));

    // Removes the link and not its target. The same sign-in object is used again, so the account
    // has to be read anew at each attempt.
    std::filesystem::remove(accountPath);
    kivtest::writeFile(accountPath, "{");
    // With private rights the file passes the mode check, and the refusal must come from its
    // broken content.
    ASSERT_EQ(::chmod(accountPath.c_str(), 0600), 0);
    attempt(signIn, kUser, kPassword);
    EXPECT_FALSE(signIn.isSignedIn());
    EXPECT_TRUE(log.contains("no complete account entry"));
}

TEST_F(LocalAccountSignInTest, AnAccountFileThatDoesNotReadIsNamedInTheRefusal) {
    struct Case {
        const char* name;
        // Changes the valid file just written by configure(), so each case differs from a working
        // account by a single kind of damage.
        std::function<void(const std::string&)> damage;
    };
    const std::vector<Case> cases = {
        {"cut to half its size",
         [](const std::string& file) { std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2); }},
        {"emptied", [](const std::string& file) { std::filesystem::resize_file(file, 0); }},
        {"a top-level array", [](const std::string& file) { kivtest::writeFile(file, "[1]"); }},
        {"too large",
         [](const std::string& file) { kivtest::writeFile(file, std::string(AccountCredential::kMaxFileBytes + 1, ' ')); }},
        {"a folder",
         [](const std::string& file) {
             std::filesystem::remove(file);
             std::filesystem::create_directory(file);
         }},
    };
    // The settings hold a working entry: a file that is there and does not read still decides.
    configure(Source::Settings);
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        std::filesystem::remove_all(accountPath);
        configure(Source::File);
        item.damage(accountPath);
        calls.clear();
        secondTexts.clear();
        log.clear();
        LocalAccountSignIn signIn = makeSignIn();

        attempt(signIn, kUser, kPassword);

        EXPECT_FALSE(signIn.isSignedIn());
        // A file that is there but does not read has its own result, and the second text carries
        // its path so that the user can be told which file it is.
        EXPECT_EQ(calls, (std::vector<std::string>{"result(" + std::to_string(IAccountSignIn::kAccountUnreadable) + ")"}));
        EXPECT_EQ(secondTexts, (std::vector<std::string>{accountPath}));
        EXPECT_TRUE(log.contains("The local account file " + accountPath + " is not used: ")) << log.all();
        EXPECT_TRUE(log.contains("Sign-in refused: the local account file cannot be read")) << log.all();
    }
}

// Counterpart to the test above: a missing file and one open to others both give the general
// result 6 with an empty second text.
TEST_F(LocalAccountSignInTest, WithoutAnAccountFileOrWithAnUntrustedOneTheRefusalNamesNoFile) {
    for (const bool untrusted : {false, true}) {
        SCOPED_TRACE(untrusted ? "open to others" : "missing");
        std::filesystem::remove(accountPath);
        if (untrusted) {
            configure(Source::File);
            ASSERT_EQ(::chmod(accountPath.c_str(), 0644), 0);
        }
        calls.clear();
        secondTexts.clear();
        LocalAccountSignIn signIn = makeSignIn();
        attempt(signIn, kUser, kPassword);
        EXPECT_EQ(calls, (std::vector<std::string>{"result(6)"}));
        EXPECT_EQ(secondTexts, (std::vector<std::string>{""}));
    }
}

TEST_F(LocalAccountSignInTest, IncompleteOrOutOfBoundsEntriesAreNoAccount) {
    // 32 hex digits make a salt of 16 bytes, and the 64 digits below make the 32 bytes of a
    // SHA-256 hash.
    const std::string salt = "00112233445566778899aabbccddeeff";
    const std::string hash(64, 'a');
    // The count goes in without quotes of its own, so a case can pass "\"1000\"" to get a JSON
    // string where a number is needed.
    auto entry = [](const std::string& user, const std::string& saltHex, const std::string& iterations,
                    const std::string& hashHex) {
        return R"({"UserId":")" + user + R"(","Salt":")" + saltHex + R"(","Iterations":)" + iterations +
               R"(,"PasswordHash":")" + hashHex + R"("})";
    };
    // The unchanged entry must be accepted first; otherwise the broken ones could be refused for
    // some reason they all share.
    ASSERT_TRUE(AccountCredential::fromJson(entry(kUser, salt, "1000", hash)));
    // Each entry breaks one rule. 999 is just below the lowest count accepted above and 10000001
    // is too high; the salts have 4 digits, 33 digits or characters that are not hex; the hash has
    // 62 digits. The last three lack the hash, are an array or are empty.
    const std::vector<std::string> broken = {
        entry("", salt, "1000", hash),
        entry(kUser, salt, "999", hash),
        entry(kUser, salt, "10000001", hash),
        entry(kUser, salt, "\"1000\"", hash),
        entry(kUser, "0011", "1000", hash),
        entry(kUser, salt + "0", "1000", hash),
        entry(kUser, "zz" + salt.substr(2), "1000", hash),
        entry(kUser, salt, "1000", hash.substr(2)),
        R"({"UserId":"pilot7","Salt":"00112233445566778899aabbccddeeff","Iterations":1000})",
        "[]",
        "",
    };
    for (const std::string& text : broken) {
        EXPECT_FALSE(AccountCredential::fromJson(text)) << text;
    }
}

TEST_F(LocalAccountSignInTest, TheHashIsPbkdf2HmacSha256OfTheStoredSaltAndCount) {
    // Computed independently of OpenSSL, so an entry written by another tool checks the same.
    const auto credential = AccountCredential::fromJson(
        R"({"UserId":"pilot7","Salt":"000102030405060708090a0b0c0d0e0f","Iterations":1000,)"
        R"("PasswordHash":"a69b179e3add3c1e0aaf227a0eb3aa2aa8645ab86fecf6ca00c17512697c719e"})");
    ASSERT_TRUE(credential);

    EXPECT_TRUE(credential->matches("pilot7", "correct horse battery staple"));
    // One character less at the end must already fail.
    EXPECT_FALSE(credential->matches("pilot7", "correct horse battery stapl"));
}

TEST_F(LocalAccountSignInTest, TheWrittenEntryIsPrivateAndHoldsNoPassword) {
    const auto credential = AccountCredential::derive(kUser, kPassword, kFastIterations);
    ASSERT_TRUE(credential && credential->writeFile(accountPath));

    struct stat status {};
    ASSERT_EQ(::stat(accountPath.c_str(), &status), 0);
    // The mask drops the file type bits and leaves the nine permission bits: read and write for
    // the owner, nothing for the others.
    EXPECT_EQ(status.st_mode & 0777, 0600U);
    const std::string text = kivtest::readFile(accountPath);
    EXPECT_EQ(text.find(kPassword), std::string::npos);
    std::string refusal;
    const auto read = AccountCredential::readFile(accountPath, refusal);
    // The reason for a refusal is printed if the entry just written does not read back.
    ASSERT_TRUE(read) << refusal;
    EXPECT_EQ(read->iterations(), kFastIterations);
    EXPECT_TRUE(read->matches(kUser, kPassword));
    // A fresh salt each time: two entries for one password differ.
    EXPECT_NE(AccountCredential::derive(kUser, kPassword, kFastIterations)->toJson(), credential->toJson());
}

TEST_F(LocalAccountSignInTest, ARefusedAttemptAndTheSignOutEndTheSignIn) {
    configure(Source::File);
    LocalAccountSignIn signIn = makeSignIn();

    attempt(signIn, kUser, kPassword);
    // A wrong password after a successful sign-in also ends that sign-in, so the user information
    // goes to false before the result 6 is reported.
    attempt(signIn, kUser, "guess");
    EXPECT_FALSE(signIn.isSignedIn());
    EXPECT_EQ(userData.getUserId(), "");

    attempt(signIn, kUser, kPassword);
    signIn.signOut();
    // The second sign-out finds nobody signed in and must stay silent: the expected list ends with
    // a single userInfo(false).
    signIn.signOut();

    EXPECT_EQ(calls, (std::vector<std::string>{"userInfo(true)", "result(2)", "userInfo(false)", "result(6)",
                                               "userInfo(true)", "result(2)", "userInfo(false)"}));
    EXPECT_EQ(UserDAta((dir / "UserData.json").string()).getUserId(), "");
    EXPECT_EQ(signIn.userRecord(), IAccountSignIn::UserRecord{});
}

TEST_F(LocalAccountSignInTest, NoPasswordReachesTheLogOrTheUserDataFolder) {
    configure(Source::File);
    const std::string wrong = "Wr0ng-Guess-Phrase";
    LocalAccountSignIn signIn = makeSignIn();

    attempt(signIn, kUser, wrong);
    attempt(signIn, kUser, kPassword);
    signIn.signOut();
    // Signs in once more so that the files are searched in the signed-in state, when the most
    // about the user is stored.
    attempt(signIn, kUser, kPassword);

    ASSERT_TRUE(signIn.isSignedIn());
    // Both the right and the wrong password are looked for, in the log and in every file of the
    // folder.
    for (const std::string& secret : {kPassword, wrong}) {
        EXPECT_EQ(log.all().find(secret), std::string::npos) << secret;
        EXPECT_EQ(everyFile().find(secret), std::string::npos) << secret;
    }
    // The user id is personal as well: the file keeps it, the log does not.
    EXPECT_EQ(log.all().find(kUser), std::string::npos);
}

TEST_F(LocalAccountSignInTest, TheCheckRunsBesideTheGuiThreadAndAFurtherAttemptWaitsForIt) {
    configure(Source::File);
    LocalAccountSignIn signIn = makeSignIn();

    signIn.signIn(kUser, kPassword);
    // Does not depend on how fast the check is: its answer takes effect only in the posted task,
    // which has not run yet.
    EXPECT_TRUE(signIn.isChecking());
    EXPECT_TRUE(calls.empty());
    // Arrives while the first check is still open. It gets no answer and must not replace the
    // first, whose success is expected below.
    signIn.signIn(kUser, "another guess");

    ASSERT_TRUE(inbox.runNext());
    EXPECT_EQ(calls, (std::vector<std::string>{"userInfo(true)", "result(2)"}));
    // No further task is waiting, so the ignored attempt posted none of its own.
    EXPECT_EQ(inbox.waiting(), 0U);
    EXPECT_TRUE(log.contains("Sign-in ignored: the previous attempt is still being checked"));
}

TEST_F(LocalAccountSignInTest, AnAnswerArrivingAfterTheSignInIsGoneIsDropped) {
    configure(Source::File);
    {
        // The inner scope destroys the sign-in while its answer is still outstanding.
        LocalAccountSignIn signIn = makeSignIn();
        signIn.signIn(kUser, kPassword);
    }

    // The task is still posted and has to run without touching the destroyed object: no answer is
    // given and no user id is stored.
    ASSERT_TRUE(inbox.runNext());
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(userData.getUserId(), "");
}

}  // namespace
