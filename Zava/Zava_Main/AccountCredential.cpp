/*
 * Keeps an account as a user id, a salt, an iteration count and a PBKDF2 hash, so the password
 * itself is never stored. A new account is derived from a password with a random salt; a stored
 * one comes from JSON text, a file or the settings, and these routes all end in the same range
 * checks. Checking a login repeats the derivation with the stored salt and count and compares the
 * results. Failures come back as an empty optional, an empty vector or false.
 */
#include "Zava/Zava_Main/AccountCredential.h"

#include "framework/config/IConfigManager.h"
#include "framework/files/TempFile.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* kSection = "Account";

// The converter also writes a closing zero, hence the extra byte in the buffer, which the resize
// then cuts off. The two bytes 0A FF need a buffer of five and leave the four characters "0AFF".
std::string toHex(const std::vector<unsigned char>& bytes) {
    std::string text(bytes.size() * 2 + 1, '\0');
    std::size_t length = 0;
    if (OPENSSL_buf2hexstr_ex(text.data(), text.size(), &length, bytes.data(), bytes.size(), '\0') != 1) {
        return {};
    }
    text.resize(bytes.size() * 2);
    return text;
}

// Refuses empty text and odd lengths before decoding; "abc" would otherwise meet a buffer of one
// byte.
std::optional<std::vector<unsigned char>> fromHex(const std::string& text) {
    std::vector<unsigned char> bytes(text.size() / 2);
    std::size_t length = 0;
    if (text.empty() || text.size() % 2 != 0 ||
        OPENSSL_hexstr2buf_ex(bytes.data(), bytes.size(), &length, text.c_str(), '\0') != 1) {
        // A failed decode leaves an entry in OpenSSL's error queue for this thread, which a later,
        // unrelated check of the queue could take for its own.
        ERR_clear_error();
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

/// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : mFd(fd) {}
    ~Descriptor() {
        // A failed open gives -1, which must not be passed to close.
        if (mFd >= 0) {
            ::close(mFd);
        }
    }
    // A copy would close the same descriptor a second time, by when the number might belong to
    // another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return mFd; }

private:
    int mFd;
};

// The mask drops the file type bits, so a regular file's 0100644 becomes "0644"; four digits and
// the closing zero fit the buffer.
std::string octalMode(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

}  // namespace

// Checks nothing itself; derive and fromParts validate the values before they call it.
AccountCredential::AccountCredential(std::string userId, std::vector<unsigned char> salt, int iterations,
                                     std::vector<unsigned char> hash)
    : mUserId(std::move(userId)), mSalt(std::move(salt)), mIterations(iterations), mHash(std::move(hash)) {}

// Each call draws a new salt, so deriving twice from the same password gives different hashes. The
// result can only be checked through matches, not by comparing two credentials.
std::optional<AccountCredential> AccountCredential::derive(const std::string& userId, const std::string& password,
                                                           int iterations) {
    if (userId.empty() || iterations < kMinIterations || iterations > kMaxIterations) {
        return std::nullopt;
    }
    std::vector<unsigned char> salt(kSaltBytes);
    if (RAND_bytes(salt.data(), static_cast<int>(salt.size())) != 1) {
        return std::nullopt;
    }
    std::vector<unsigned char> hash = hashOf(password, salt, iterations);
    if (hash.empty()) {
        return std::nullopt;
    }
    return AccountCredential(userId, std::move(salt), iterations, std::move(hash));
}

// The common gate for stored values. The iteration limits are those of derive, so a damaged entry
// can neither weaken the hash below the minimum nor make a login run for an excessive time.
std::optional<AccountCredential> AccountCredential::fromParts(const std::string& userId, const std::string& saltHex,
                                                              int iterations, const std::string& hashHex) {
    if (userId.empty() || iterations < kMinIterations || iterations > kMaxIterations) {
        return std::nullopt;
    }
    auto salt = fromHex(saltHex);
    auto hash = fromHex(hashHex);
    // The salt may have any length within its limits, as its real length goes into the derivation.
    // The hash must have exactly the length hashOf produces, or it could never match.
    if (!salt || salt->size() < kMinSaltBytes || salt->size() > kMaxSaltBytes || !hash || hash->size() != kHashBytes) {
        return std::nullopt;
    }
    return AccountCredential(userId, std::move(*salt), iterations, std::move(*hash));
}

std::optional<AccountCredential> AccountCredential::fromJson(const std::string& text) {
    rapidjson::Document doc;
    doc.Parse(text.c_str(), text.size());
    if (doc.HasParseError() || !doc.IsObject()) {
        return std::nullopt;
    }
    // Copies with the explicit length, so a zero byte inside a JSON string does not cut it short.
    // A missing member and one of another type both give no value.
    auto string = [&doc](const char* name) -> std::optional<std::string> {
        const auto member = doc.FindMember(name);
        if (member == doc.MemberEnd() || !member->value.IsString()) {
            return std::nullopt;
        }
        return std::string(member->value.GetString(), member->value.GetStringLength());
    };
    const auto iterations = doc.FindMember("Iterations");
    const auto userId = string("UserId");
    const auto salt = string("Salt");
    const auto hash = string("PasswordHash");
    // The end test must come first, because the iterator may not be followed otherwise. IsInt
    // turns away fractions, quoted numbers and values beyond int before GetInt is called.
    if (iterations == doc.MemberEnd() || !iterations->value.IsInt() || !userId || !salt || !hash) {
        return std::nullopt;
    }
    return fromParts(*userId, *salt, iterations->value.GetInt(), *hash);
}

std::optional<AccountCredential> AccountCredential::fromSettings(const zuz::IConfigManager& settings) {
    std::string userId;
    std::string salt;
    std::string hash;
    int iterations = 0;
    if (!settings.getString("UserId", userId, kSection) || !settings.getString("Salt", salt, kSection) ||
        !settings.getInt("Iterations", iterations, kSection) || !settings.getString("PasswordHash", hash, kSection)) {
        return std::nullopt;
    }
    return fromParts(userId, salt, iterations, hash);
}

std::optional<AccountCredential> AccountCredential::readFile(const std::string& path, std::string& refusal) {
    bool unreadable = false;
    return readFile(path, refusal, unreadable);
}

// A missing file returns nothing with an empty refusal, so callers can tell "no account yet" from
// a file that was turned down. The unreadable flag is set when the file cannot be opened, is not
// regular, is too large or does not parse; a symbolic link, a foreign owner or an open mode gives
// a refusal without it.
std::optional<AccountCredential> AccountCredential::readFile(const std::string& path, std::string& refusal,
                                                             bool& unreadable) {
    refusal.clear();
    unreadable = false;
    // O_NOFOLLOW makes open fail with ELOOP when the last path component is a link, and O_NONBLOCK
    // keeps a FIFO without a writer from blocking here before the file type is known.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno != ENOENT) {
            unreadable = errno != ELOOP;
            refusal = errno == ELOOP ? "it is a symbolic link" : "it cannot be opened";
        }
        return std::nullopt;
    }
    struct stat status {};
    // The checks use the open descriptor, not the path, so they and the read below concern the
    // same file even if the path is replaced meanwhile.
    if (::fstat(file.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        unreadable = true;
        refusal = "it is no regular file";
        return std::nullopt;
    }
    if (status.st_uid != ::geteuid()) {
        refusal = "it belongs to another user";
        return std::nullopt;
    }
    // Any group or other bit is enough: 0640 is refused, while 0600 and 0400 pass.
    if ((status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
        refusal = "its mode " + octalMode(status.st_mode) + " lets others read or change it; it must be 0600";
        return std::nullopt;
    }
    // Tested before the buffer is allocated, so the size of the file cannot dictate how much
    // memory is taken.
    if (status.st_size < 0 || static_cast<std::size_t>(status.st_size) > kMaxFileBytes) {
        unreadable = true;
        refusal = "it is too large";
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(status.st_size), '\0');
    std::size_t done = 0;
    // A read may deliver less than asked for or be interrupted by a signal, so it repeats until
    // the buffer is full. End of file or an error stops it, and the shortened text is left to the
    // parser to judge.
    while (done < text.size()) {
        const ssize_t count = ::read(file.get(), text.data() + done, text.size() - done);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        done += static_cast<std::size_t>(count);
    }
    text.resize(done);
    auto credential = fromJson(text);
    if (!credential) {
        unreadable = true;
        refusal = "it holds no complete account entry";
    }
    return credential;
}

// The four keys must stay the same as those fromJson looks up, or written files could no longer be
// read back.
std::string AccountCredential::toJson() const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    const std::string salt = toHex(mSalt);
    const std::string hash = toHex(mHash);
    writer.StartObject();
    writer.Key("UserId");
    writer.String(mUserId.c_str(), static_cast<rapidjson::SizeType>(mUserId.size()));
    writer.Key("Salt");
    writer.String(salt.c_str(), static_cast<rapidjson::SizeType>(salt.size()));
    writer.Key("Iterations");
    writer.Int(mIterations);
    writer.Key("PasswordHash");
    writer.String(hash.c_str(), static_cast<rapidjson::SizeType>(hash.size()));
    writer.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize()) + "\n";
}

// The mode 0600 is one that readFile accepts. The commit is reached only after a complete write.
bool AccountCredential::writeFile(const std::string& path) const {
    const std::string text = toJson();
    Zava::TempFile file(path, 0600);
    return file.write(text.data(), text.size()) && file.commit();
}

// The hash is computed even for a wrong user id, and both comparisons finish before they are
// combined, so the time taken does not tell which of the two was wrong. The size tests come first
// because CRYPTO_memcmp reads the full stored length from both sides; they also turn the empty
// result of a failed derivation into a mismatch.
bool AccountCredential::matches(const std::string& userId, const std::string& password) const {
    const std::vector<unsigned char> hash = hashOf(password, mSalt, mIterations);
    const bool hashMatches = hash.size() == mHash.size() && CRYPTO_memcmp(hash.data(), mHash.data(), mHash.size()) == 0;
    const bool userMatches =
        userId.size() == mUserId.size() && CRYPTO_memcmp(userId.data(), mUserId.data(), mUserId.size()) == 0;
    return hashMatches && userMatches;
}

// PBKDF2 with HMAC-SHA-256. The same password, salt and count give the same bytes again, which
// matches relies on, so changing the digest or the length would invalidate stored accounts.
std::vector<unsigned char> AccountCredential::hashOf(const std::string& password,
                                                     const std::vector<unsigned char>& salt, int iterations) {
    std::vector<unsigned char> hash(kHashBytes);
    if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(),
                          static_cast<int>(salt.size()), iterations, EVP_sha256(), static_cast<int>(hash.size()),
                          hash.data()) != 1) {
        return {};
    }
    return hash;
}
