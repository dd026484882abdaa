#pragma once

#include <stdexcept>

namespace zuz::com {

/// Ends a connection attempt; the kind says how the attempt is reported.
class AmqpConnectException : public std::exception {
public:
    enum Kind : int { LOGIN_REFUSED = 0, SETUP_FAILED = 1, QUEUE_LOCKED = 2 };

    explicit AmqpConnectException(int kind) : mKind(kind) {}

    int mKind;
};

}  // namespace zuz::com
