#pragma once

#include "tests/support/TempDir.h"

#include <atomic>
#include <string>
#include <thread>

struct ssl_st;

namespace kivtest {

/// A throw-away certificate authority and a server certificate for "localhost"
/// signed by it, plus a second authority that signed nothing we use; made with
/// the openssl command in a temporary folder.
class TestCertificates {
public:
    TestCertificates();
    bool ok() const { return mOk; }
    std::string caFile() const { return (mDir / "ca.pem").string(); }
    std::string otherCaFile() const { return (mDir / "other-ca.pem").string(); }
    std::string serverCertFile() const { return (mDir / "server.pem").string(); }
    std::string serverKeyFile() const { return (mDir / "server.key").string(); }

private:
    TempDir mDir;
    bool mOk = false;
};

/// A loopback TLS server that completes the handshake with the given certificate.
/// Without an upstream it reads what the client sends first and closes: enough to
/// tell whether a client accepted the certificate. With one it relays the
/// connection in clear to the upstream port (a TLS front for the plain test broker).
class TlsTestServer {
public:
    TlsTestServer(const std::string& certFile, const std::string& keyFile, const std::string& upstreamHost = "",
                  int upstreamPort = 0);
    ~TlsTestServer();
    TlsTestServer(const TlsTestServer&) = delete;
    TlsTestServer& operator=(const TlsTestServer&) = delete;

    int port() const { return mPort; }
    int handshakesCompleted() const { return mCompleted; }

private:
    void run();
    void relay(ssl_st* ssl, int client);

    std::string mCertFile;
    std::string mKeyFile;
    std::string mUpstreamHost;
    int mUpstreamPort;
    int mListener = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::atomic<int> mCompleted{0};
    std::thread mThread;
};

}  // namespace kivtest
