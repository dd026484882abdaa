#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <array>
#include <string>

namespace kivtest {

/// A pseudo-terminal standing in for a GPS receiver: the code under test opens
/// the slave by its name, the test writes on the master.
class PseudoTerminal {
public:
    PseudoTerminal() {
        std::array<char, 256> name{};
        if (::openpty(&mMaster, &mSlave, name.data(), nullptr, nullptr) == 0) {
            mName = name.data();
        }
    }
    ~PseudoTerminal() {
        closeMaster();
        if (mSlave >= 0) ::close(mSlave);
    }
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& name() const { return mName; }
    int master() const { return mMaster; }
    bool write(const std::string& bytes) const {
        return ::write(mMaster, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }
    /// Waits (bounded) until received bytes wait on the slave's side.
    bool waitForInput() const {
        pollfd fd{mSlave, POLLIN, 0};
        return ::poll(&fd, 1, 5000) == 1;
    }
    /// Hangs the line up, as an unplugged receiver does (the test's own slave keeps the device alive).
    void closeMaster() {
        if (mMaster >= 0) {
            ::close(mMaster);
            mMaster = -1;
        }
    }

private:
    int mMaster = -1;
    int mSlave = -1;
    std::string mName;
};

}  // namespace kivtest
