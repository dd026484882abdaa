// Activation properties and application-state overrides of the AMQP adapter (no broker needed).
#include "messaging/amqp/AmqpComAdapter.h"

#include "PeltoCore/PeltoSer/include/BaseException.h"
#include "framework/config/IConfigManager.h"
#include "framework/notifications/NotificationManager.h"
#include "tests/messaging/amqp/support/AmqpTestConfig.h"
#include "tests/support/CapturingLogWriter.h"
#include "tests/support/TempPlatformFolders.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

namespace zuz::com {
namespace {

/// Settings held in memory, by section and key.
class MemoryConfig final : public IConfigManager {
public:
    bool reload() override { return true; }
    bool save() override { return true; }
    bool getBool(const std::string& key, bool& value, const std::string& section) const override {
        return get(bools, key, value, section);
    }
    // Doubles are not stored: reading one reports it as missing, and setDouble() refuses it.
    bool getDouble(const std::string&, double&, const std::string&) const override { return false; }
    bool getInt(const std::string& key, int& value, const std::string& section) const override {
        return get(ints, key, value, section);
    }
    bool getString(const std::string& key, std::string& value, const std::string& section) const override {
        return get(strings, key, value, section);
    }
    bool setBool(const std::string& key, bool value, const std::string& section) override {
        // insert_or_assign() gives true in second for a new entry. Negated, the result tells
        // whether an existing value was replaced: the first set of a key returns false although
        // the value is stored.
        return !bools.insert_or_assign(section + "/" + key, value).second;
    }
    bool setDouble(const std::string&, double, const std::string&) override { return false; }
    bool setInt(const std::string& key, int value, const std::string& section) override {
        return !ints.insert_or_assign(section + "/" + key, value).second;
    }
    bool setString(const std::string& key, const std::string& value, const std::string& section) override {
        return !strings.insert_or_assign(section + "/" + key, value).second;
    }

private:
    // Shared by the typed getters. A missing key returns false and leaves the caller's value
    // untouched, so a default placed there beforehand survives.
    template <typename T>
    static bool get(const std::map<std::string, T>& map, const std::string& key, T& value, const std::string& section) {
        // Section and key are joined with a slash, as in the setters, so "URL" in two sections
        // gives two separate entries.
        const auto it = map.find(section + "/" + key);
        if (it == map.end()) return false;
        value = it->second;
        return true;
    }
    std::map<std::string, bool> bools;
    std::map<std::string, int> ints;
    std::map<std::string, std::string> strings;
};

// Settings shared by the tests below. connectOnActivate is false, so a test can look at the
// outcome of activate() without a connection attempt; tests that want one switch it on.
ServiceProperties baseProperties() {
    ServiceProperties props;
    props["username"] = "crew";
    props["password"] = "secret";
    props["hostname"] = "broker.example";
    props["port"] = 5671;
    props["virtualhost"] = "efb";
    props["connectOnActivate"] = false;
    return props;
}

TEST(AmqpComAdapterSettingsTest, PropertiesFillTheConnectionSettings) {
    kivtest::TempPlatformFolders folders;
    AmqpComAdapter adapter;
    ServiceProperties props = baseProperties();
    // The second entry has an empty host name and is expected to be left out, which is why one
    // address remains of the two given.
    props["alternateAddresses"] = AnyList{ServiceProperties{{"hostname", "alt1"}, {"port", 5672}},
                                          ServiceProperties{{"hostname", ""}, {"port", 1}}};
    props["sslCacert"] = "certs/ca.pem";
    props["queue"] = "fixed";
    // These three are integers, unlike the boolean suffix property below, and 0, 1, 0 is the
    // reverse of the defaults 1, 0, 1. A property that was ignored would therefore show.
    props["exclusiveConsuming"] = 0;
    props["queueDurable"] = 1;
    props["queueAutoDelete"] = 0;
    props["appendRandomQueueNameSuffix"] = true;
    props["srvRecordsName"] = "_amqps._tcp.example";
    props["BindingList"] = AnyList{ServiceProperties{{"Exchange", "ex"}, {"RoutingKey", "rk"}}};
    props["defaultContentType"] = "application/x-zlib";
    props["adapterId"] = "EFB-7";
    adapter.activate(&props);
    const AmqpConnectionSettings& s = adapter.connector().settings();
    EXPECT_EQ(s.mUserName, "crew");
    EXPECT_EQ(s.mHostName, "broker.example");
    EXPECT_EQ(s.mPort, 5671);
    EXPECT_EQ(s.mVirtualHost, "efb");
    ASSERT_EQ(s.mAlternateAddresses.size(), 1u);
    EXPECT_EQ(s.mAlternateAddresses[0].host, "alt1");
    // A relative certificate path is expected to be completed with the first platform folder.
    EXPECT_EQ(s.mSslCaCert, folders.folder(0) + "certs/ca.pem");
    // A path that was not given stays empty; it must not turn into the bare folder name.
    EXPECT_TRUE(s.mSslCert.empty());
    EXPECT_EQ(s.mQueue, "fixed");
    EXPECT_EQ(s.mExclusive, 0);
    EXPECT_EQ(s.mDurable, 1);
    EXPECT_EQ(s.mAutoDelete, 0);
    EXPECT_TRUE(s.mAppendRandomSuffix);
    EXPECT_EQ(s.mSrvRecordsName, "_amqps._tcp.example");
    ASSERT_EQ(s.mBindings.size(), 1u);
    EXPECT_EQ(s.mBindings.front(), (std::pair<std::string, std::string>{"ex", "rk"}));
    // The content type is kept as a number: "application/x-zlib" becomes 10003, while the default
    // in the next test is 10001.
    EXPECT_EQ(s.mDefaultContentType, 10003);
    // No ssl property was given here, yet TLS is expected to be on.
    EXPECT_TRUE(s.mUseSsl);
    EXPECT_EQ(adapter.userId(), "EFB-7");
    EXPECT_FALSE(adapter.consumerStarted());
}

TEST(AmqpComAdapterSettingsTest, DefaultsAndTheUserId) {
    AmqpComAdapter adapter;
    ServiceProperties props = baseProperties();
    adapter.activate(&props);
    const AmqpConnectionSettings& s = adapter.connector().settings();
    EXPECT_EQ(s.mExclusive, 1);
    EXPECT_EQ(s.mDurable, 0);
    EXPECT_EQ(s.mAutoDelete, 1);
    EXPECT_EQ(s.mDefaultContentType, 10001);
    EXPECT_EQ(adapter.userId(), "AMQP");
    EXPECT_EQ(adapter.defaultUserId(), "AMQP");
    EXPECT_DOUBLE_EQ(adapter.responseTimeoutSeconds(), 120.0);
}

TEST(AmqpComAdapterSettingsTest, SslWithoutCertificatePathsStillMeansTls) {
    AmqpComAdapter adapter;
    ServiceProperties props = baseProperties();
    props["ssl"] = true;
    adapter.activate(&props);
    EXPECT_TRUE(adapter.connector().settings().mUseSsl);
    // The same property set is used again with one value changed: a second activate() must replace
    // the setting, not keep the earlier true.
    props["ssl"] = false;
    adapter.activate(&props);
    EXPECT_FALSE(adapter.connector().settings().mUseSsl);
}

TEST(AmqpComAdapterSettingsTest, ApplicationStateOverridesWinOverProperties) {
    kivtest::CapturingLogWriter log;
    MemoryConfig config;
    AmqpComAdapter adapter;
    adapter.setConfigManager(&config);
    // The overrides are looked up under the adapter's own name. That name contains a running
    // number, so it is asked for and not written out.
    const std::string section = adapter.name();
    config.setString("URL", "private.example", section);
    config.setInt("Port", 5672, section);
    config.setString("VirtualHost", "private", section);
    config.setString("SRV", "_private._tcp", section);
    config.setBool("SSL", false, section);
    // An entry under another adapter's name. If sections were mixed up, the host would come out as
    // "elsewhere".
    config.setString("URL", "elsewhere", "AmqpAdapter999");
    ServiceProperties props = baseProperties();
    adapter.activate(&props);
    const AmqpConnectionSettings& s = adapter.connector().settings();
    EXPECT_EQ(s.mHostName, "private.example");
    EXPECT_EQ(s.mPort, 5672);
    EXPECT_EQ(s.mVirtualHost, "private");
    EXPECT_EQ(s.mSrvRecordsName, "_private._tcp");
    // TLS goes off through the override alone; the properties say nothing about it.
    EXPECT_FALSE(s.mUseSsl);
    EXPECT_TRUE(log.contains(section + ": ini - used port(5672) from private configuration instead of initialized"));
    EXPECT_TRUE(log.contains(section + ": ini: SSL state: 0"));
}

TEST(AmqpComAdapterSettingsTest, APortOverrideOfZeroKeepsThePropertyPort) {
    MemoryConfig config;
    AmqpComAdapter adapter;
    adapter.setConfigManager(&config);
    // Zero counts as "not set": the property's 5671 has to remain, whereas 5672 in the previous
    // test replaced it.
    config.setInt("Port", 0, adapter.name());
    ServiceProperties props = baseProperties();
    adapter.activate(&props);
    EXPECT_EQ(adapter.connector().settings().mPort, 5671);
}

TEST(AmqpComAdapterSettingsTest, AdaptersAreNumberedInConstructionOrder) {
    AmqpComAdapter first;
    AmqpComAdapter second;
    // The number follows the fixed prefix. Adapters built by earlier tests may have moved the
    // count on, so the test compares the two numbers and expects no particular start.
    const int a = std::stoi(first.name().substr(std::string("AmqpAdapter").size()));
    const int b = std::stoi(second.name().substr(std::string("AmqpAdapter").size()));
    EXPECT_EQ(first.name().rfind("AmqpAdapter", 0), 0u);
    EXPECT_EQ(b, a + 1);
}

TEST(AmqpComAdapterSettingsTest, ABooleanWhereAnIntegerBelongsLeavesActivate) {
    AmqpComAdapter adapter;
    ServiceProperties props = baseProperties();
    // Switched on so that the consumerStarted() check below means something: the exception must
    // leave activate() before the consumer is started.
    props["connectOnActivate"] = true;
    props["exclusiveConsuming"] = true;
    EXPECT_THROW(adapter.activate(&props), BaseException);
    // The user name was valid and is still not taken over: the settings are applied as a whole or
    // not at all.
    EXPECT_TRUE(adapter.connector().settings().mUserName.empty());
    EXPECT_FALSE(adapter.consumerStarted());
}

TEST(AmqpComAdapterSettingsTest, ABadBindingKeepsThePreviousSettings) {
    kivtest::CapturingLogWriter log;
    AmqpComAdapter adapter;
    ServiceProperties props = baseProperties();
    adapter.activate(&props);
    ServiceProperties bad = baseProperties();
    // A valid change next to the faulty binding. If the properties were applied one by one, this
    // host name would show up in the settings.
    bad["hostname"] = "other.example";
    // The binding lacks its RoutingKey. Unlike the wrong type in the previous test, this error is
    // caught inside activate() and logged, and no exception reaches the caller.
    bad["BindingList"] = AnyList{ServiceProperties{{"Exchange", "ex"}}};
    adapter.activate(&bad);
    EXPECT_EQ(adapter.connector().settings().mHostName, "broker.example");
    // The text is matched exactly as it is logged, spelling included.
    EXPECT_TRUE(log.contains("AmqpComAdapter::modified() - Exception while parsin activation props: "));
}

TEST(AmqpComAdapterSettingsTest, ThePasswordIsNeverLogged) {
    kivtest::CapturingLogWriter log;
    NotificationManager notifications;
    kivtest::NotificationRecorder recorder(notifications);
    {
        // The adapter lives in an inner block, so the lines it logs while stopping are captured
        // too before the log is searched.
        AmqpComAdapter adapter;
        adapter.setNotificationManager(&notifications);
        adapter.mReconnectWaitSeconds = 0.02;
        ServiceProperties props = baseProperties();
        props["password"] = "Very-Secret-Word";
        props["connectOnActivate"] = true;
        props["hostname"] = "127.0.0.1";
        props["port"] = kivtest::closedLoopbackPort();
        props["ssl"] = false;
        adapter.activate(&props);
        ASSERT_TRUE(recorder.waitFor("FAILED", std::chrono::seconds(3)));
        adapter.reconnectWith("crew", "Other-Secret-Word");
        // Waits for the third failure in all, which gives attempts time to follow the change of
        // credentials before the search.
        ASSERT_TRUE(recorder.waitFor("FAILED", std::chrono::seconds(3), 3));
    }
    EXPECT_FALSE(log.contains("Very-Secret-Word"));
    EXPECT_FALSE(log.contains("Other-Secret-Word"));
}

TEST(AmqpComAdapterSettingsTest, PublishingWithoutATableRaises) {
    kivtest::CapturingLogWriter log;
    // The adapter is not activated, so it has no message type table to look the message up in.
    AmqpComAdapter adapter;
    Message message(6, "x", nullptr, false);
    try {
        adapter.PublishMessage(message);
        // Reached only if PublishMessage() returned without raising.
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "amqpMessageTypes is NULL");
    }
    EXPECT_TRUE(log.contains(adapter.name() + ":Amqp types(amqpMessageTypes) is NULL"));
    // Describing a message needs the table as well and raises in the same way.
    EXPECT_THROW(adapter.describeMessage(message), std::runtime_error);
}

}  // namespace
}  // namespace zuz::com

namespace zuz::com {
namespace {

TEST(AmqpComAdapterSettingsTest, TheEventTypePropertyNamesTheNotification) {
    NotificationManager notifications;
    // One recorder listens under the name "Connection" and one under the configured name, so a
    // notification sent under the wrong name is caught and not just missed.
    kivtest::NotificationRecorder connection(notifications, "Connection");
    kivtest::NotificationRecorder renamed(notifications, "BrokerState");
    AmqpComAdapter adapter;
    adapter.setNotificationManager(&notifications);
    ServiceProperties props = baseProperties();
    props["hostname"] = "127.0.0.1";
    props["port"] = kivtest::closedLoopbackPort();
    props["ssl"] = false;
    props["eventType"] = "BrokerState";
    props["connectOnActivate"] = true;
    adapter.activate(&props);
    EXPECT_TRUE(renamed.waitFor("FAILED", std::chrono::seconds(3)));
    // Checked after FAILED has arrived under the new name, when the attempt has already announced
    // its outcome.
    EXPECT_TRUE(connection.contents().empty());
}

}  // namespace
}  // namespace zuz::com
