#pragma once

#include <deque>
#include <list>
#include <string>
#include <utility>

namespace zuz::com {

/// A broker to dial.
struct BrokerAddress {
    int port = 0;
    std::string host;
};

/// The connection settings the adapter reads from its activation properties.
struct AmqpConnectionSettings {
    bool mUseSsl = false;
    int mExclusive = 1;
    int mDurable = 0;
    int mAutoDelete = 1;
    std::string mSrvRecordsName;
    std::string mUserName;
    std::string mPassword;
    std::string mVirtualHost;
    std::string mQueue;
    int mPort = 0;
    std::string mHostName;
    std::deque<BrokerAddress> mAlternateAddresses;
    bool mAppendRandomSuffix = false;
    std::string mSslCaCert;
    std::string mSslCert;
    std::string mSslKey;
    /// (exchange, routing key) in configuration order.
    std::list<std::pair<std::string, std::string>> mBindings;
    int mDefaultContentType = 10001;
};

struct AmqpCredentials {
    std::string user;
    std::string password;
    std::string queue;
};

}  // namespace zuz::com
