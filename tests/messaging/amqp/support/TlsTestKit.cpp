/*
 * Makes certificates with the openssl command and runs a TLS server on a loopback port. The
 * constructor binds and listens before it starts the one thread, so clients can connect as soon as
 * it returns. That thread, in run(), takes one connection at a time: handshake, then either
 * relay() to the upstream or a single read, then close. A second client waits in the listen queue
 * meanwhile. The destructor ends the thread through mStop, which both loops test between polls of
 * 20 ms.
 */
#include "tests/messaging/amqp/support/TlsTestKit.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace kivtest {

TestCertificates::TestCertificates() {
    const std::string d = mDir.str();
    const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 1";
    // The && chain stops at the first failing command, and with the output discarded the exit
    // status behind ok() is the only sign of it. ca.pem and ca.key must exist before the last
    // command signs server.csr with them. -nodes leaves the keys without a passphrase, so nothing
    // prompts.
    const std::string script =
        "cd '" + d + "' && " +
        "openssl req -x509" + ec + " -keyout ca.key -out ca.pem -subj '/CN=Kiv Test CA' && " +
        "openssl req -x509" + ec + " -keyout other-ca.key -out other-ca.pem -subj '/CN=Kiv Other CA' && " +
        "openssl req" + ec + " -keyout server.key -out server.csr -subj '/CN=localhost' && " +
        "printf 'subjectAltName=DNS:localhost\\n' > san.ext && " +
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 1 -extfile san.ext "
        "-out server.pem";
    mOk = std::system(("(" + script + ") >/dev/null 2>&1").c_str()) == 0;
}

TlsTestServer::TlsTestServer(const std::string& certFile, const std::string& keyFile,
                             const std::string& upstreamHost, int upstreamPort)
    : mCertFile(certFile), mKeyFile(keyFile), mUpstreamHost(upstreamHost), mUpstreamPort(upstreamPort) {
    // The server's TLS writes go through plain write(): a client that hung up
    // must not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    mListener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(mListener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    // With sin_port left 0 the system picks a free port, which getsockname then reports.
    socklen_t length = sizeof(address);
    ::getsockname(mListener, reinterpret_cast<sockaddr*>(&address), &length);
    mPort = ntohs(address.sin_port);
    ::listen(mListener, 8);
    mThread = std::thread([this] { run(); });
}

TlsTestServer::~TlsTestServer() {
    // The thread uses mListener, so it is joined before the socket is closed.
    mStop = true;
    mThread.join();
    ::close(mListener);
}

void TlsTestServer::relay(SSL* ssl, int client) {
    const int upstream = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(mUpstreamPort));
    ::inet_pton(AF_INET, mUpstreamHost.c_str(), &address.sin_addr);
    if (::connect(upstream, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(upstream);
        return;
    }
    char buffer[65536];
    while (!mStop) {
        pollfd fds[2] = {{client, POLLIN, 0}, {upstream, POLLIN, 0}};
        // Bytes OpenSSL has already decrypted no longer show on the socket, so poll() alone would
        // leave them waiting.
        const bool pending = SSL_pending(ssl) > 0;
        if (!pending && ::poll(fds, 2, 20) <= 0) continue;
        if (pending || (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            const int n = SSL_read(ssl, buffer, sizeof(buffer));
            if (n <= 0) {
                // An incomplete TLS record runs into the receive timeout and is retried; other
                // failures end the relay.
                if (SSL_get_error(ssl, n) == SSL_ERROR_WANT_READ) continue;
                break;
            }
            if (::send(upstream, buffer, static_cast<std::size_t>(n), MSG_NOSIGNAL) != n) break;
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(upstream, buffer, sizeof(buffer), 0);
            if (n <= 0 || SSL_write(ssl, buffer, static_cast<int>(n)) != n) break;
        }
    }
    ::close(upstream);
}

void TlsTestServer::run() {
    std::unique_ptr<SSL_CTX, decltype(&SSL_CTX_free)> context(SSL_CTX_new(TLS_server_method()), SSL_CTX_free);
    SSL_CTX_use_certificate_chain_file(context.get(), mCertFile.c_str());
    SSL_CTX_use_PrivateKey_file(context.get(), mKeyFile.c_str(), SSL_FILETYPE_PEM);
    while (!mStop) {
        pollfd fd{mListener, POLLIN, 0};
        if (::poll(&fd, 1, 20) <= 0) continue;
        const int client = ::accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) continue;
        // Keeps a silent client from blocking the only thread, and with it the destructor's join,
        // beyond two seconds per read.
        timeval timeout{2, 0};
        ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
        SSL* ssl = SSL_new(context.get());
        SSL_set_fd(ssl, client);
        // Returns 1 only after the client's Finished message, so a client that rejects the
        // certificate is not counted.
        if (SSL_accept(ssl) == 1) {
            ++mCompleted;
            if (mUpstreamPort != 0) {
                relay(ssl, client);
            } else {
                char buffer[64];
                SSL_read(ssl, buffer, sizeof(buffer));
            }
            SSL_shutdown(ssl);
        }
        ERR_clear_error();
        SSL_free(ssl);
        ::close(client);
    }
}

}  // namespace kivtest
