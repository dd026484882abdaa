// Publish throughput and request-to-reply latency of the AMQP adapter on the
// loopback test broker, beside a bare rabbitmq-c publish loop as the ceiling.
// Needs KIV_TEST_AMQP_HOST and KIV_TEST_AMQP_PORT (source scripts/broker; broker_start).
#include "framework/notifications/NotificationManager.h"
#include "messaging/amqp/AmqpComAdapter.h"
#include "messaging/com/IComDelegate.h"
#include "tests/support/BenchRunOnce.h"

#include <amqp.h>
#include <amqp_tcp_socket.h>
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

struct Broker {
    std::string host;
    int port = 0;
};

std::optional<Broker> broker() {
    const char* host = std::getenv("KIV_TEST_AMQP_HOST");
    const char* port = std::getenv("KIV_TEST_AMQP_PORT");
    if (host == nullptr || port == nullptr) return std::nullopt;
    return Broker{host, std::atoi(port)};
}

std::string unique(const std::string& base) { return "kivbench." + base + "." + std::to_string(::getpid()); }

amqp_connection_state_t rawConnect(const Broker& b) {
    amqp_connection_state_t c = amqp_new_connection();
    amqp_socket_t* s = amqp_tcp_socket_new(c);
    if (amqp_socket_open(s, b.host.c_str(), b.port) != 0) return c;
    amqp_login(c, "/", 0, 131072, 0, AMQP_SASL_METHOD_PLAIN, "guest", "guest");
    amqp_channel_open(c, 1);
    amqp_get_rpc_reply(c);
    return c;
}

/// The properties the adapter sets on a request, so that the broker does the same
/// work for a bare publication as for one of the adapter's.
amqp_basic_properties_t adapterProperties(const char* type, const char* replyTo) {
    amqp_basic_properties_t props{};
    props._flags = AMQP_BASIC_CONTENT_TYPE_FLAG | AMQP_BASIC_DELIVERY_MODE_FLAG | AMQP_BASIC_TYPE_FLAG |
                   AMQP_BASIC_USER_ID_FLAG | AMQP_BASIC_EXPIRATION_FLAG | AMQP_BASIC_REPLY_TO_FLAG |
                   AMQP_BASIC_CORRELATION_ID_FLAG;
    props.content_type = amqp_cstring_bytes("text/plain");
    props.delivery_mode = 2;
    props.type = amqp_cstring_bytes(type);
    props.user_id = amqp_cstring_bytes("guest");
    props.expiration = amqp_cstring_bytes("600000");
    props.reply_to = amqp_cstring_bytes(replyTo);
    props.correlation_id = amqp_cstring_bytes("20261212T120000_0001");
    return props;
}

/// A queue bound to the sink key that keeps nothing: publications to the key are
/// routed (not returned to a mandatory publisher) and dropped at once. It lives
/// as long as the process.
void declareSink(const Broker& b, const std::string& key) {
    static amqp_connection_state_t holder = nullptr;
    if (holder != nullptr) return;
    holder = rawConnect(b);
    amqp_table_entry_t keepNothing{};
    keepNothing.key = amqp_cstring_bytes("x-max-length");
    keepNothing.value.kind = AMQP_FIELD_KIND_I32;
    keepNothing.value.value.i32 = 0;
    const amqp_table_t arguments{1, &keepNothing};
    const std::string queue = unique("sinkqueue");
    amqp_queue_declare(holder, 1, amqp_cstring_bytes(queue.c_str()), 0, 0, 1, 1, arguments);
    amqp_queue_bind(holder, 1, amqp_cstring_bytes(queue.c_str()), amqp_cstring_bytes("amq.direct"),
                    amqp_cstring_bytes(key.c_str()), amqp_empty_table);
}

/// Answers every request on its queue to the request's reply-to, as the ground service would.
class EchoService {
public:
    EchoService(const Broker& b, const std::string& key) {
        mConnection = rawConnect(b);
        // A queue of this instance's own: the broker may not yet have removed an earlier one's.
        static int instances = 0;
        const std::string queue = unique("echo") + "." + std::to_string(++instances);
        amqp_queue_declare(mConnection, 1, amqp_cstring_bytes(queue.c_str()), 0, 0, 1, 1, amqp_empty_table);
        amqp_queue_bind(mConnection, 1, amqp_cstring_bytes(queue.c_str()), amqp_cstring_bytes("amq.direct"),
                        amqp_cstring_bytes(key.c_str()), amqp_empty_table);
        amqp_basic_consume(mConnection, 1, amqp_cstring_bytes(queue.c_str()), amqp_empty_bytes, 0, 1, 0,
                           amqp_empty_table);
        mThread = std::thread([this] { run(); });
    }
    ~EchoService() {
        mStop = true;
        mThread.join();
        amqp_destroy_connection(mConnection);
    }

private:
    void run() {
        while (!mStop) {
            amqp_maybe_release_buffers(mConnection);
            amqp_envelope_t envelope;
            timeval timeout{0, 50000};
            if (amqp_consume_message(mConnection, &envelope, &timeout, 0).reply_type != AMQP_RESPONSE_NORMAL) {
                continue;
            }
            const amqp_basic_properties_t& in = envelope.message.properties;
            amqp_basic_properties_t out{};
            out._flags = AMQP_BASIC_TYPE_FLAG | AMQP_BASIC_CORRELATION_ID_FLAG | AMQP_BASIC_REPLY_TO_FLAG;
            out.type = amqp_cstring_bytes("WeatherReply");
            out.correlation_id = in.correlation_id;
            out.reply_to = amqp_cstring_bytes("echo");
            amqp_basic_publish(mConnection, 1, amqp_empty_bytes, in.reply_to, 0, 0, &out, envelope.message.body);
            amqp_destroy_envelope(&envelope);
        }
    }

    amqp_connection_state_t mConnection;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

class ReplyWaiter final : public zuz::com::IComDelegate {
public:
    void onMessage(zuz::com::IAbstractComAdapter*, const zuz::com::Message&) override {
        std::lock_guard<std::mutex> lock(mMutex);
        ++mReplies;
        mChanged.notify_all();
    }
    void onComEvent(int, const std::string&) override {}
    bool waitFor(int replies) {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, 5s, [&] { return mReplies >= replies; });
    }

private:
    std::mutex mMutex;
    std::condition_variable mChanged;
    int mReplies = 0;
};

/// One connected adapter for the whole run, with a request type to the sink
/// (throughput) and one to the echo service (round trip).
struct AdapterFixture {
    explicit AdapterFixture(const Broker& b) : echoKey(unique("echo")) {
        declareSink(b, unique("sink"));
        adapter.setDelegate(&replies);
        adapter.setNotificationManager(&notifications);
        zuz::ServiceProperties sink{{"type", 1}, {"text", "Sink"}, {"exchange", "amq.direct"},
                                    {"routingKey", unique("sink")}};
        zuz::ServiceProperties echo{{"type", 6}, {"text", "WeatherRequest"}, {"exchange", "amq.direct"},
                                    {"routingKey", echoKey}};
        zuz::ServiceProperties reply{{"type", 7}, {"text", "WeatherReply"}, {"isResponse", true}};
        zuz::ServiceProperties props{{"username", "guest"}, {"password", "guest"}, {"hostname", b.host},
                                     {"port", b.port},      {"virtualhost", "/"},  {"ssl", false},
                                     {"AmqpMessageTypes", zuz::AnyList{sink, echo, reply}}};
        adapter.activate(&props);
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (!adapter.isConnected() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(5ms);
    }
    std::string echoKey;
    zuz::NotificationManager notifications;
    ReplyWaiter replies;
    zuz::com::AmqpComAdapter adapter;
};

AdapterFixture* fixture(const Broker& b) {
    static std::unique_ptr<AdapterFixture> shared = std::make_unique<AdapterFixture>(b);
    return shared.get();
}

/// CPU time of the calling thread.
std::chrono::duration<double> threadCpu() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

/// Waits, inside the last iteration of a publishing loop, until the broker has confirmed every
/// publication: a publication counts as sent only then, for the adapter and its peer alike.
template <typename Pending>
bool waitForConfirms(Pending&& pending) {
    const auto end = std::chrono::steady_clock::now() + 30s;
    while (pending()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(20us);
    }
    return true;
}

/// The publishing thread's CPU time a message, the final wait included.
void reportPublisherCpu(benchmark::State& state, std::chrono::duration<double> cpu) {
    if (state.iterations() == 0) return;
    state.counters["publisher_cpu_us"] = cpu.count() * 1e6 / static_cast<double>(state.iterations());
}

void reportLatencies(benchmark::State& state, std::vector<double>& micros) {
    if (micros.empty()) return;
    std::sort(micros.begin(), micros.end());
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

void BM_AdapterPublish(benchmark::State& state) {
    const auto b = broker();
    if (!b) return state.SkipWithError("KIV_TEST_AMQP_HOST/PORT not set");
    AdapterFixture* f = fixture(*b);
    if (!f->adapter.isConnected()) return state.SkipWithError("adapter not connected");
    // Built once, like the bare loop's body: the figure is the adapter's, not the message's.
    zuz::com::Message message(1, std::string(static_cast<std::size_t>(state.range(0)), 'p'), nullptr, false);
    const auto cpuBefore = threadCpu();
    benchmark::IterationCount published = 0;
    for (auto _ : state) {
        f->adapter.PublishMessage(message);
        if (message.mCorrelationId.empty()) return state.SkipWithError("publication failed");
        // Timed until the last confirm, as the bare confirmed loop is.
        if (++published == state.max_iterations &&
            !waitForConfirms([f] { return f->adapter.connector().unconfirmedCount() > 0; })) {
            return state.SkipWithError("not every publication was confirmed");
        }
    }
    reportPublisherCpu(state, threadCpu() - cpuBefore);
    if (f->adapter.connector().notDeliveredCount() > 0) state.SkipWithError("a publication was not delivered");
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AdapterPublish)->Arg(1024)->Arg(100 * 1024)->UseRealTime();

/// A bare rabbitmq-c publisher with the adapter's habits: one connection for the whole process,
/// closed at its end; on a channel in confirm mode, a reader of the acknowledgements on a thread of
/// its own, as the adapter's consumer: it waits on the socket and on a wake signal without the
/// connection's lock, reads the frames that came under it after releasing the library's frame
/// buffers, and is woken by a publication that left broker frames in the library's buffer.
class BarePeer {
public:
    BarePeer(const Broker& b, bool confirms) : mConnection(rawConnect(b)), mWake(::eventfd(0, EFD_NONBLOCK)) {
        if (confirms) {
            amqp_confirm_select(mConnection, 1);
            if (amqp_get_rpc_reply(mConnection).reply_type != AMQP_RESPONSE_NORMAL) return;
            mReader = std::thread([this] { read(); });
        }
        mReady = amqp_get_sockfd(mConnection) >= 0 && mWake >= 0;
    }
    ~BarePeer() {
        mStop = true;
        raise();
        if (mReader.joinable()) mReader.join();
        amqp_channel_close(mConnection, 1, AMQP_REPLY_SUCCESS);
        amqp_connection_close(mConnection, AMQP_REPLY_SUCCESS);
        amqp_destroy_connection(mConnection);
        if (mWake >= 0) ::close(mWake);
    }
    BarePeer(const BarePeer&) = delete;
    BarePeer& operator=(const BarePeer&) = delete;

    bool ready() const { return mReady; }
    /// Publications sent and confirmed over the connection's life.
    std::uint64_t published() const { return mPublished; }
    std::uint64_t confirmed() const { return mConfirmed; }

    bool publish(const std::string& key, const amqp_basic_properties_t& props, amqp_bytes_t body, bool mandatory) {
        std::lock_guard<std::mutex> lock(mMutex);
        if (amqp_basic_publish(mConnection, 1, amqp_cstring_bytes("amq.direct"), amqp_cstring_bytes(key.c_str()),
                               mandatory ? 1 : 0, 0, &props, body) != 0) {
            return false;
        }
        ++mPublished;
        // The publication may have read what the broker sent meanwhile: the reader, which waits
        // on the socket, would not see it there.
        if (mReader.joinable() && (amqp_frames_enqueued(mConnection) || amqp_data_in_buffer(mConnection))) raise();
        return true;
    }

private:
    void raise() {
        if (mWake >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(mWake, &one, sizeof one);
        }
    }

    void read() {
        while (!mStop) {
            int socket = -1;
            {
                std::lock_guard<std::mutex> lock(mMutex);
                if (!amqp_frames_enqueued(mConnection) && !amqp_data_in_buffer(mConnection)) {
                    socket = amqp_get_sockfd(mConnection);
                }
            }
            if (socket >= 0) {
                pollfd watched[2]{{socket, POLLIN, 0}, {mWake, POLLIN, 0}};
                if (::poll(watched, 2, 10) <= 0) continue;
                if ((watched[1].revents & POLLIN) != 0) {
                    std::uint64_t raised = 0;
                    [[maybe_unused]] const ssize_t got = ::read(mWake, &raised, sizeof raised);
                }
            }
            std::lock_guard<std::mutex> lock(mMutex);
            amqp_maybe_release_buffers(mConnection);
            amqp_frame_t frame;
            timeval none{0, 0};
            // A run of acknowledgements under one lock, as the adapter reads them.
            for (int frames = 0;
                 frames < 64 && amqp_simple_wait_frame_noblock(mConnection, &frame, &none) == AMQP_STATUS_OK;
                 ++frames) {
                if (frame.frame_type == AMQP_FRAME_METHOD && frame.payload.method.id == AMQP_BASIC_ACK_METHOD) {
                    mConfirmed = static_cast<const amqp_basic_ack_t*>(frame.payload.method.decoded)->delivery_tag;
                }
                if (!amqp_frames_enqueued(mConnection) && !amqp_data_in_buffer(mConnection)) break;
            }
        }
    }

    amqp_connection_state_t mConnection;
    int mWake;
    bool mReady = false;
    std::mutex mMutex;
    std::atomic<std::uint64_t> mPublished{0};
    std::atomic<std::uint64_t> mConfirmed{0};
    std::atomic<bool> mStop{false};
    std::thread mReader;
};

/// One peer of each kind for the whole process, as the adapter has one connection.
BarePeer* barePeer(const Broker& b, bool confirms) {
    static std::unique_ptr<BarePeer> plain;
    static std::unique_ptr<BarePeer> confirming;
    std::unique_ptr<BarePeer>& peer = confirms ? confirming : plain;
    if (!peer) peer = std::make_unique<BarePeer>(b, confirms);
    return peer.get();
}

void BM_BarePublish(benchmark::State& state) {
    const auto b = broker();
    if (!b) return state.SkipWithError("KIV_TEST_AMQP_HOST/PORT not set");
    BarePeer* peer = barePeer(*b, false);
    if (!peer->ready()) return state.SkipWithError("bare peer not connected");
    const std::string payload(static_cast<std::size_t>(state.range(0)), 'p');
    const std::string key = unique("sink");
    declareSink(*b, key);
    amqp_bytes_t body{payload.size(), const_cast<char*>(payload.data())};
    const amqp_basic_properties_t props = adapterProperties("Sink", "kivbench.replies");
    const auto cpuBefore = threadCpu();
    for (auto _ : state) {
        if (!peer->publish(key, props, body, false)) {
            state.SkipWithError("publication failed");
            break;
        }
    }
    reportPublisherCpu(state, threadCpu() - cpuBefore);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BarePublish)->Arg(1024)->Arg(100 * 1024)->UseRealTime();

/// The bare peer on a channel in confirm mode, publishing mandatory as the adapter does, timed
/// until the last confirm, as the adapter's case: what the broker's side of confirms costs,
/// without the adapter.
void BM_BareConfirmedPublish(benchmark::State& state) {
    const auto b = broker();
    if (!b) return state.SkipWithError("KIV_TEST_AMQP_HOST/PORT not set");
    BarePeer* peer = barePeer(*b, true);
    if (!peer->ready()) return state.SkipWithError("bare peer not connected or no confirm mode");
    const std::string payload(static_cast<std::size_t>(state.range(0)), 'p');
    const std::string key = unique("sink");
    declareSink(*b, key);
    amqp_bytes_t body{payload.size(), const_cast<char*>(payload.data())};
    const amqp_basic_properties_t props = adapterProperties("Sink", "kivbench.replies");
    benchmark::IterationCount published = 0;
    const auto cpuBefore = threadCpu();
    for (auto _ : state) {
        if (!peer->publish(key, props, body, true)) {
            state.SkipWithError("publication failed");
            break;
        }
        if (++published == state.max_iterations &&
            !waitForConfirms([peer] { return peer->confirmed() < peer->published(); })) {
            state.SkipWithError("not every publication was confirmed");
            break;
        }
    }
    reportPublisherCpu(state, threadCpu() - cpuBefore);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BareConfirmedPublish)->Arg(1024)->Arg(100 * 1024)->UseRealTime();

void BM_AdapterRoundTrip(benchmark::State& state) {
    const auto b = broker();
    if (!b) return state.SkipWithError("KIV_TEST_AMQP_HOST/PORT not set");
    AdapterFixture* f = fixture(*b);
    if (!f->adapter.isConnected()) return state.SkipWithError("adapter not connected");
    EchoService echo(*b, f->echoKey);
    std::this_thread::sleep_for(50ms);
    const std::string payload(1024, 'r');
    std::vector<double> micros;
    int expected = 0;
    {
        // Replies already counted by earlier runs of this benchmark.
        zuz::com::Message warm(6, payload, nullptr, false);
        f->adapter.PublishMessage(warm);
    }
    static int answered = 0;
    expected = ++answered;
    if (!f->replies.waitFor(expected)) return state.SkipWithError("no reply");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        zuz::com::Message request(6, payload, nullptr, false);
        f->adapter.PublishMessage(request);
        expected = ++answered;
        if (!f->replies.waitFor(expected)) {
            state.SkipWithError("no reply");
            break;
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        micros.push_back(elapsed.count() * 1e6);
    }
    reportLatencies(state, micros);
}
BENCHMARK(BM_AdapterRoundTrip)->UseManualTime()->Iterations(kivbench::iterations(1000));

/// The same round trip from a bare rabbitmq-c client that waits for each reply
/// on its own queue: what the broker and the machine take, without the adapter.
void BM_BareRoundTrip(benchmark::State& state) {
    const auto b = broker();
    if (!b) return state.SkipWithError("KIV_TEST_AMQP_HOST/PORT not set");
    const std::string key = unique("bareecho");
    EchoService echo(*b, key);
    amqp_connection_state_t c = rawConnect(*b);
    amqp_queue_declare_ok_t* declared = amqp_queue_declare(c, 1, amqp_empty_bytes, 0, 0, 1, 1, amqp_empty_table);
    if (declared == nullptr) return state.SkipWithError("no reply queue");
    const std::string replyQueue(static_cast<const char*>(declared->queue.bytes), declared->queue.len);
    amqp_basic_consume(c, 1, amqp_cstring_bytes(replyQueue.c_str()), amqp_empty_bytes, 0, 1, 1, amqp_empty_table);
    const std::string payload(1024, 'r');
    const amqp_bytes_t body{payload.size(), const_cast<char*>(payload.data())};
    const amqp_basic_properties_t props = adapterProperties("WeatherRequest", replyQueue.c_str());
    const auto roundTrip = [&] {
        if (amqp_basic_publish(c, 1, amqp_cstring_bytes("amq.direct"), amqp_cstring_bytes(key.c_str()), 0, 0, &props,
                               body) != 0) {
            return false;
        }
        amqp_maybe_release_buffers(c);
        amqp_envelope_t envelope;
        timeval wait{5, 0};
        if (amqp_consume_message(c, &envelope, &wait, 0).reply_type != AMQP_RESPONSE_NORMAL) return false;
        amqp_destroy_envelope(&envelope);
        return true;
    };
    // The echo service may still be subscribing: the first answer comes when it is ready.
    if (!roundTrip()) return state.SkipWithError("no reply");
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!roundTrip()) {
            state.SkipWithError("no reply");
            break;
        }
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        micros.push_back(elapsed.count() * 1e6);
    }
    reportLatencies(state, micros);
    amqp_destroy_connection(c);
}
BENCHMARK(BM_BareRoundTrip)->UseManualTime()->Iterations(kivbench::iterations(1000));

}  // namespace
