// accountgen: writes the entry of the local account that the program's sign-in checks.
//
//   accountgen --user ID [--out FILE] [--iterations N]
//
// The password is read from the first line of standard input, so that it appears
// neither on a command line nor in a shell history; typed at a terminal it is not
// echoed. The entry keeps the user id and a salted PBKDF2-HMAC-SHA256 hash of the
// password, never the password, in a file only its owner may read. Without --out
// it goes to "account.json" in the program's user-data folder (KIV_USER_DATA_DIR,
// else $XDG_DATA_HOME/Kiv/, else ~/.local/share/Kiv/). Example:
//
//   printf '%s\n' "$PASSWORD" | accountgen --user pilot1

#include "Zava/Zava_Main/AccountCredential.h"
#include "framework/platform/PlatformHelpers.h"

#include <openssl/crypto.h>

#include <iostream>
#include <stdexcept>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

int usage() {
    std::cerr << "usage: accountgen --user ID [--out FILE] [--iterations N]   (password on standard input)\n";
    return 2;
}

/// Turns the terminal's echo off while the password is typed, and back on.
class HiddenInput {
public:
    HiddenInput() {
        if (::isatty(STDIN_FILENO) == 1 && ::tcgetattr(STDIN_FILENO, &mSaved) == 0) {
            termios hidden = mSaved;
            hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            mActive = ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden) == 0;
            std::cerr << "Password: " << std::flush;
        }
    }
    ~HiddenInput() {
        if (mActive) {
            ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &mSaved);
            std::cerr << "\n";
        }
    }
    HiddenInput(const HiddenInput&) = delete;
    HiddenInput& operator=(const HiddenInput&) = delete;

private:
    termios mSaved{};
    bool mActive = false;
};

}  // namespace

int main(int argc, char** argv) {
    std::string user;
    std::string out;
    int iterations = AccountCredential::kDefaultIterations;
    try {
        for (int i = 1; i < argc; ++i) {
            const std::string arg = argv[i];
            auto value = [&]() -> std::string {
                if (i + 1 >= argc) {
                    throw std::invalid_argument("missing value of " + arg);
                }
                return argv[++i];
            };
            if (arg == "--user") {
                user = value();
            } else if (arg == "--out") {
                out = value();
            } else if (arg == "--iterations") {
                iterations = std::stoi(value());
            } else {
                return usage();
            }
        }
    } catch (const std::exception& error) {
        std::cerr << "accountgen: " << error.what() << "\n";
        return usage();
    }
    if (user.empty()) {
        return usage();
    }
    if (iterations < AccountCredential::kMinIterations || iterations > AccountCredential::kMaxIterations) {
        std::cerr << "accountgen: --iterations must lie between " << AccountCredential::kMinIterations << " and "
                  << AccountCredential::kMaxIterations << "\n";
        return 2;
    }
    if (out.empty()) {
        out = PlatformHelpers::getInstance().folderPath(PlatformHelpers::FOLDER_USER_DATA, "") + "account.json";
    }

    std::string password;
    {
        const HiddenInput hidden;
        std::getline(std::cin, password);
    }
    if (!password.empty() && password.back() == '\r') {
        password.pop_back();
    }
    if (password.empty()) {
        std::cerr << "accountgen: no password on standard input\n";
        return 1;
    }
    const auto credential = AccountCredential::derive(user, password, iterations);
    OPENSSL_cleanse(password.data(), password.size());
    if (!credential) {
        std::cerr << "accountgen: the hash could not be made\n";
        return 1;
    }
    if (!credential->writeFile(out)) {
        std::cerr << "accountgen: cannot write " << out << "\n";
        return 1;
    }
    std::cout << "Wrote the account entry of " << user << " to " << out << "\n";
    return 0;
}
