#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zuz {
class IConfigManager;
}

/// The stored credential of the local account: the user id and a salted,
/// deliberately slow hash of the password (PBKDF2-HMAC-SHA256) with its salt
/// and iteration count. The password itself is never kept.
///
/// Stored form, in "account.json" or as keys of the settings section
/// "Account": "UserId", "Salt" (hexadecimal), "Iterations" and
/// "PasswordHash" (hexadecimal).
class AccountCredential {
public:
    static constexpr int kDefaultIterations = 600000;
    /// Bounds on a stored iteration count: fewer makes guessing cheap, more lets a
    /// planted entry stall every sign-in.
    static constexpr int kMinIterations = 1000;
    static constexpr int kMaxIterations = 10000000;
    static constexpr std::size_t kSaltBytes = 16;
    static constexpr std::size_t kMinSaltBytes = 8;
    static constexpr std::size_t kMaxSaltBytes = 64;
    static constexpr std::size_t kHashBytes = 32;
    /// A longer file is no account entry.
    static constexpr std::size_t kMaxFileBytes = 4096;

    /// A credential with a fresh random salt; none for an empty user id, an
    /// iteration count out of bounds or a failing random source.
    static std::optional<AccountCredential> derive(const std::string& userId, const std::string& password,
                                                   int iterations = kDefaultIterations);
    /// None when a member is missing, of the wrong type or out of bounds.
    static std::optional<AccountCredential> fromJson(const std::string& text);
    /// From the section "Account"; none when it holds no complete entry.
    static std::optional<AccountCredential> fromSettings(const zuz::IConfigManager& settings);

    /// Reads a file that only its owner may read or write; a file open to the
    /// group or others, not owned by this user, a link or no regular file is
    /// refused with the reason in `refusal`. A missing file gives none and no reason.
    static std::optional<AccountCredential> readFile(const std::string& path, std::string& refusal);
    /// As above; unreadable tells a refusal of what the file holds or of reading it at all (damaged, cut
    /// short, too large, no regular file, no access) from one of a readable file nobody may trust.
    static std::optional<AccountCredential> readFile(const std::string& path, std::string& refusal, bool& unreadable);
    /// Replaces the file, readable by its owner only.
    bool writeFile(const std::string& path) const;

    std::string toJson() const;
    const std::string& userId() const { return mUserId; }
    int iterations() const { return mIterations; }

    /// Compares user id and password hash in constant time; the slow hash runs
    /// whether or not the user id matches, so timing does not tell which failed.
    bool matches(const std::string& userId, const std::string& password) const;

private:
    AccountCredential(std::string userId, std::vector<unsigned char> salt, int iterations,
                      std::vector<unsigned char> hash);

    static std::optional<AccountCredential> fromParts(const std::string& userId, const std::string& saltHex,
                                                      int iterations, const std::string& hashHex);
    static std::vector<unsigned char> hashOf(const std::string& password, const std::vector<unsigned char>& salt,
                                             int iterations);

    std::string mUserId;
    std::vector<unsigned char> mSalt;
    int mIterations = 0;
    std::vector<unsigned char> mHash;
};
