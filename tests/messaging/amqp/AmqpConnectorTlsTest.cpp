// The connector's TLS sockets verify the broker's certificate and host name.
#include "messaging/amqp/AmqpConnector.h"

#include "messaging/amqp/AmqpComAdapter.h"
#include "tests/support/TempPlatformFolders.h"

#include <filesystem>

#include "framework/notifications/NotificationManager.h"
#include "tests/messaging/amqp/support/AmqpTestConfig.h"
#include "tests/messaging/amqp/support/BrokerTestKit.h"
#include "tests/messaging/amqp/support/TlsTestKit.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <netdb.h>

namespace zuz::com {
namespace {

// Makes one TLS connection attempt in its constructor and keeps the results for the test to read.
// Members are built in declaration order and destroyed in reverse, so the recorder and the log are
// in place before the connector exists, and the notification manager outlives both of its users.
struct TlsRig {
    explicit TlsRig(AmqpConnectionSettings settings) : connector("AmqpTls", "AmqpTls", nullptr) {
        settings.mUseSsl = true;
        connector.eventHandler().setNotificationManager(&notifications);
        connector.configure(nullptr, settings);
        // The tests check the log, the states and isReady() right after construction without
        // waiting, so they depend on the attempt having ended when this call returns.
        connector.reconnect();
    }
    NotificationManager notifications;
    kivtest::NotificationRecorder recorder{notifications};
    kivtest::CapturingLogWriter log;
    AmqpConnector connector;
};

class AmqpConnectorTlsTest : public ::testing::Test {
protected:
    // A skip or a failed assertion here keeps the test body from running, so the tests can take
    // the name lookup and the certificate files for granted.
    void SetUp() override {
        // The certificates name "localhost"; a bare system or container may have no
        // /etc/hosts, and then no name of the test server can match them.
        addrinfo* found = nullptr;
        if (::getaddrinfo("localhost", nullptr, nullptr, &found) != 0) {
            GTEST_SKIP() << "\"localhost\" does not resolve here: add \"127.0.0.1 localhost\" to /etc/hosts";
        }
        ::freeaddrinfo(found);
        ASSERT_TRUE(certificates.ok()) << "openssl could not make the test certificates";
    }

    AmqpConnectionSettings settingsFor(const std::string& host, int port, const std::string& caFile) const {
        AmqpConnectionSettings settings = kivtest::connectorSettings(host, port);
        settings.mSslCaCert = caFile;
        return settings;
    }

    kivtest::TestCertificates certificates;
};

TEST_F(AmqpConnectorTlsTest, AServerSignedByTheConfiguredCaIsAccepted) {
    kivtest::TlsTestServer server(certificates.serverCertFile(), certificates.serverKeyFile());
    TlsRig rig(settingsFor("localhost", server.port(), certificates.caFile()));
    EXPECT_EQ(server.handshakesCompleted(), 1);
    EXPECT_FALSE(rig.log.contains("Can't open SSL/TLS connection"));
    // The test server can't complete a login, so a log line from the login step is the proof that
    // the connector got past the TLS checks.
    EXPECT_TRUE(rig.log.contains("AmqpTls: - amqp_login"));
    EXPECT_FALSE(rig.connector.isReady());  // the test server speaks no AMQP
}

TEST_F(AmqpConnectorTlsTest, AServerSignedByAnotherCaIsRefused) {
    kivtest::TlsTestServer server(certificates.serverCertFile(), certificates.serverKeyFile());
    // The server and host name are those of the accepted case and only the CA differs, so the
    // refusal comes from checking who signed the certificate.
    TlsRig rig(settingsFor("localhost", server.port(), certificates.otherCaFile()));
    EXPECT_TRUE(rig.log.contains("Can't open SSL/TLS connection"));
    EXPECT_FALSE(rig.log.contains("AmqpTls: - amqp_login"));
    EXPECT_EQ(rig.recorder.contents(), (std::vector<std::string>{"INIT", "FAILED"}));
}

TEST_F(AmqpConnectorTlsTest, AHostNameTheCertificateDoesNotNameIsRefused) {
    kivtest::TlsTestServer server(certificates.serverCertFile(), certificates.serverKeyFile());
    // The address reaches the same loopback server and the CA is the right one, but the
    // certificate names "localhost", so it is the host name comparison that must fail.
    TlsRig rig(settingsFor("127.0.0.1", server.port(), certificates.caFile()));
    EXPECT_TRUE(rig.log.contains("Can't open SSL/TLS connection"));
    EXPECT_FALSE(rig.log.contains("AmqpTls: - amqp_login"));
    EXPECT_EQ(rig.recorder.contents().back(), "FAILED");
}

TEST_F(AmqpConnectorTlsTest, WithoutACaFileTheSystemStoreDoesNotTrustATestCa) {
    kivtest::TlsTestServer server(certificates.serverCertFile(), certificates.serverKeyFile());
    // Leaving the CA file out must not switch verification off: the test CA is unknown to the
    // system, so the attempt still fails.
    TlsRig rig(settingsFor("localhost", server.port(), ""));
    EXPECT_TRUE(rig.log.contains("Can't open SSL/TLS connection"));
    EXPECT_EQ(rig.recorder.contents().back(), "FAILED");
}

TEST_F(AmqpConnectorTlsTest, TheBrokerIsReachedOverAVerifiedTlsConnection) {
    KIV_REQUIRE_BROKER(broker);
    // The front ends TLS and relays to the real broker, so the connector checks the test
    // certificate while the broker answers the AMQP login.
    kivtest::TlsTestServer front(certificates.serverCertFile(), certificates.serverKeyFile(), broker.host,
                                 broker.port);
    TlsRig rig(settingsFor("localhost", front.port(), certificates.caFile()));
    ASSERT_TRUE(rig.connector.isReady());
    EXPECT_EQ(rig.recorder.contents(), (std::vector<std::string>{"INIT", "ESTABLISHED"}));
    rig.connector.setRunning(false);  // the front relays one connection at a time; let it go
    rig.connector.destroyConnection();
}

TEST_F(AmqpConnectorTlsTest, TheAdapterTakesItsCaFromTheResourcesFolder) {
    KIV_REQUIRE_BROKER(broker);
    kivtest::TempPlatformFolders folders;
    // The sslCacert property below is a bare file name, so the file has to be in this folder
    // before activate() for the adapter to find it.
    std::filesystem::copy_file(certificates.caFile(), folders.folder(0) + "broker-ca.pem");
    kivtest::TlsTestServer front(certificates.serverCertFile(), certificates.serverKeyFile(), broker.host,
                                 broker.port);
    NotificationManager notifications;
    kivtest::NotificationRecorder recorder(notifications);
    kivtest::TestRoutes routes;
    ServiceProperties props = kivtest::adapterProperties(broker, routes);
    // Host and port replace the broker's own, so the adapter goes to the front under the name its
    // certificate carries.
    props["hostname"] = "localhost";
    props["port"] = front.port();
    props["ssl"] = true;
    props["sslCacert"] = "broker-ca.pem";
    AmqpComAdapter adapter;
    adapter.setNotificationManager(&notifications);
    adapter.activate(&props);
    EXPECT_TRUE(recorder.waitFor("ESTABLISHED", std::chrono::seconds(5)));
    EXPECT_EQ(recorder.count("LOST"), 0);
}

TEST_F(AmqpConnectorTlsTest, TlsToAPlainBrokerPortFails) {
    KIV_REQUIRE_BROKER(broker);
    // The port answers in plain AMQP, not with a TLS hello, so the handshake fails before any
    // certificate is compared with the CA.
    TlsRig rig(settingsFor(broker.host, broker.port, certificates.caFile()));
    EXPECT_TRUE(rig.log.contains("Can't open SSL/TLS connection"));
    EXPECT_FALSE(rig.connector.isReady());
    EXPECT_EQ(rig.recorder.contents().back(), "FAILED");
}

}  // namespace
}  // namespace zuz::com
