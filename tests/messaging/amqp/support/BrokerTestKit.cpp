/*
 * Provides what the messaging tests need around a real broker: its address, a bare AMQP client to
 * play the other side, recorders for notifications and delegate calls, and a TCP relay that can
 * stall, refuse or cut connections. The recorders store each callback under a mutex and wake the
 * waiters, whose conditions look at what is stored, so an event that came before the wait still
 * counts. The relay moves bytes on its own thread; a test steers it through flags which that
 * thread reads on each pass.
 */
#include "tests/messaging/amqp/support/BrokerTestKit.h"

#include <amqp_tcp_socket.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace kivtest {

namespace {

// The library's bytes carry a length and no terminating zero, so the length decides how much is
// copied. Empty bytes may have a null pointer, which is why they are handled apart.
std::string toText(const amqp_bytes_t& bytes) {
    return bytes.len == 0 ? std::string() : std::string(static_cast<const char*>(bytes.bytes), bytes.len);
}

int listenLoopback(int& port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    // The port stays 0, which makes the kernel choose a free one; getsockname then tells which.
    // The caller owns the returned descriptor.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    socklen_t length = sizeof(address);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    ::listen(fd, 16);
    return fd;
}

// Tries the first IPv4 address found and gives -1 when the name lookup or the connection fails. On
// success the caller owns the descriptor.
int connectTo(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int rc = ::connect(fd, found->ai_addr, found->ai_addrlen);
    ::freeaddrinfo(found);
    if (rc != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::optional<BrokerEndpoint> testBroker(std::string& whyNot) {
    const char* host = std::getenv("KIV_TEST_AMQP_HOST");
    const char* port = std::getenv("KIV_TEST_AMQP_PORT");
    // An empty variable counts as unset; the caller then gets the reason in whyNot.
    if (host == nullptr || port == nullptr || *host == '\0' || *port == '\0') {
        whyNot = "KIV_TEST_AMQP_HOST and KIV_TEST_AMQP_PORT must name the test broker "
                 "(scripts/test starts one; or `source scripts/broker; broker_start`)";
        return std::nullopt;
    }
    return BrokerEndpoint{host, std::atoi(port)};
}

std::string uniqueName(const std::string& base) {
    static std::atomic<int> counter{0};
    // The process id separates test processes running side by side, and the counter separates
    // calls within one. In process 4242 a first call with "plain" gives "kivtest.plain.4242.1".
    return "kivtest." + base + "." + std::to_string(::getpid()) + "." + std::to_string(++counter);
}

// Nothing listens on the port once the socket is closed, so connections to it are refused as long
// as no other process takes it.
int closedLoopbackPort() {
    int port = 0;
    const int fd = listenLoopback(port);
    ::close(fd);
    return port;
}

// Each step needs the one before, so the first failure ends the setup. mOk becomes true only when
// login and channel both succeeded.
RawAmqpClient::RawAmqpClient(const BrokerEndpoint& broker, const std::string& user, const std::string& password) {
    mConnection = amqp_new_connection();
    amqp_socket_t* socket = amqp_tcp_socket_new(mConnection);
    if (socket == nullptr || amqp_socket_open(socket, broker.host.c_str(), broker.port) != AMQP_STATUS_OK) return;
    const amqp_rpc_reply_t login =
        amqp_login(mConnection, "/", 0, 131072, 0, AMQP_SASL_METHOD_PLAIN, user.c_str(), password.c_str());
    if (login.reply_type != AMQP_RESPONSE_NORMAL) return;
    amqp_channel_open(mConnection, 1);
    mOk = amqp_get_rpc_reply(mConnection).reply_type == AMQP_RESPONSE_NORMAL;
}

RawAmqpClient::~RawAmqpClient() {
    // The closing handshakes need a working login and channel; the connection object is freed in
    // either case, and its socket with it.
    if (mOk) {
        amqp_channel_close(mConnection, 1, AMQP_REPLY_SUCCESS);
        amqp_connection_close(mConnection, AMQP_REPLY_SUCCESS);
    }
    amqp_destroy_connection(mConnection);
}

bool RawAmqpClient::listen(const std::string& queue, const std::string& exchange, const std::string& key) {
    // The last two flags make the queue exclusive and auto-deleted, so it disappears with this
    // client and leaves nothing on the broker.
    amqp_queue_declare(mConnection, 1, amqp_cstring_bytes(queue.c_str()), 0, 0, 1, 1, amqp_empty_table);
    if (amqp_get_rpc_reply(mConnection).reply_type != AMQP_RESPONSE_NORMAL) return false;
    // Without an exchange no binding is needed: the default exchange routes to a queue by its
    // name.
    if (!exchange.empty()) {
        amqp_queue_bind(mConnection, 1, amqp_cstring_bytes(queue.c_str()), amqp_cstring_bytes(exchange.c_str()),
                        amqp_cstring_bytes(key.c_str()), amqp_empty_table);
        if (amqp_get_rpc_reply(mConnection).reply_type != AMQP_RESPONSE_NORMAL) return false;
    }
    // Consuming without acknowledgements (the 1 among the flags) means that receive has nothing to
    // confirm to the broker.
    amqp_basic_consume(mConnection, 1, amqp_cstring_bytes(queue.c_str()), amqp_empty_bytes, 0, 1, 0,
                       amqp_empty_table);
    return amqp_get_rpc_reply(mConnection).reply_type == AMQP_RESPONSE_NORMAL;
}

// No consumer is started here, so what the queue accepts stays in it. The arguments carry limits
// such as a maximum length.
bool RawAmqpClient::declareBound(const std::string& queue, const std::string& exchange, const std::string& key,
                                 const amqp_table_t& arguments) {
    amqp_queue_declare(mConnection, 1, amqp_cstring_bytes(queue.c_str()), 0, 0, 1, 1, arguments);
    if (amqp_get_rpc_reply(mConnection).reply_type != AMQP_RESPONSE_NORMAL) return false;
    amqp_queue_bind(mConnection, 1, amqp_cstring_bytes(queue.c_str()), amqp_cstring_bytes(exchange.c_str()),
                    amqp_cstring_bytes(key.c_str()), amqp_empty_table);
    return amqp_get_rpc_reply(mConnection).reply_type == AMQP_RESPONSE_NORMAL;
}

bool RawAmqpClient::publish(const std::string& exchange, const std::string& key, const amqp_basic_properties_t& props,
                            const std::string& body) {
    amqp_bytes_t bytes;
    bytes.len = body.size();
    // The library's struct has no const pointer; the body is only read, and it outlives the call.
    bytes.bytes = const_cast<char*>(body.data());
    // The mandatory flag is 0, so the broker drops a message no queue takes without returning it.
    // True means that the message was written out, not that it arrived.
    return amqp_basic_publish(mConnection, 1, amqp_cstring_bytes(exchange.c_str()), amqp_cstring_bytes(key.c_str()), 0,
                              0, &props, bytes) == AMQP_STATUS_OK;
}

std::optional<RawDelivery> RawAmqpClient::receive(std::chrono::milliseconds timeout) {
    // Frees memory the library kept for earlier frames. Deliveries handed out before are
    // unaffected, as they hold copies.
    amqp_maybe_release_buffers(mConnection);
    amqp_envelope_t envelope;
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(timeout.count() / 1000);
    // The remainder below a second goes into microseconds: 1500 ms becomes 1 s and 500000 us.
    tv.tv_usec = static_cast<suseconds_t>((timeout.count() % 1000) * 1000);
    const amqp_rpc_reply_t reply = amqp_consume_message(mConnection, &envelope, &tv, 0);
    // A timeout and a broken connection look the same to the caller: no delivery.
    if (reply.reply_type != AMQP_RESPONSE_NORMAL) return std::nullopt;
    RawDelivery d;
    const amqp_basic_properties_t& p = envelope.message.properties;
    d.exchange = toText(envelope.exchange);
    d.routingKey = toText(envelope.routing_key);
    d.body = toText(envelope.message.body);
    // The flag bits tell which properties the sender set; the others have no value to read, so
    // each is checked before it is copied. The raw flags are kept so that a test can tell an
    // absent property from an empty one.
    d.flags = p._flags;
    if (p._flags & AMQP_BASIC_CONTENT_TYPE_FLAG) d.contentType = toText(p.content_type);
    if (p._flags & AMQP_BASIC_DELIVERY_MODE_FLAG) d.deliveryMode = p.delivery_mode;
    if (p._flags & AMQP_BASIC_CORRELATION_ID_FLAG) d.correlationId = toText(p.correlation_id);
    if (p._flags & AMQP_BASIC_TYPE_FLAG) d.type = toText(p.type);
    if (p._flags & AMQP_BASIC_USER_ID_FLAG) d.userId = toText(p.user_id);
    if (p._flags & AMQP_BASIC_EXPIRATION_FLAG) d.expiration = toText(p.expiration);
    if (p._flags & AMQP_BASIC_REPLY_TO_FLAG) d.replyTo = toText(p.reply_to);
    if (p._flags & AMQP_BASIC_HEADERS_FLAG) {
        for (int i = 0; i < p.headers.num_entries; ++i) {
            const amqp_table_entry_t& e = p.headers.entries[i];
            // Only UTF-8 string values are copied; a header of another kind is still listed, with
            // a placeholder as its value.
            d.headers[toText(e.key)] = e.value.kind == AMQP_FIELD_KIND_UTF8 ? toText(e.value.value.bytes) : "<kind>";
        }
    }
    // Must follow the copying above, because the properties and the body point into the envelope.
    amqp_destroy_envelope(&envelope);
    return d;
}

// The listener captures this object, so the manager must outlive the recorder, whose destructor
// unregisters it. ConfirmRig meets this by declaring the manager first.
NotificationRecorder::NotificationRecorder(zuz::INotificationManager& manager, const std::string& type)
    : mManager(manager), mType(type) {
    mHandle = mManager.registerListener(type, [this](const std::string&, const std::string& content) {
        std::lock_guard<std::mutex> lock(mMutex);
        mContents.push_back(content);
        mChanged.notify_all();
    });
}

NotificationRecorder::~NotificationRecorder() { mManager.unregister(mType, mHandle); }

std::vector<std::string> NotificationRecorder::contents() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mContents;
}

int NotificationRecorder::count(const std::string& content) const {
    std::lock_guard<std::mutex> lock(mMutex);
    int n = 0;
    for (const auto& c : mContents) n += c == content ? 1 : 0;
    return n;
}

// Counts from the recorder's creation, not from the call. Waiting for a second "ESTABLISHED"
// therefore needs times = 2, since the first one still counts.
bool NotificationRecorder::waitFor(const std::string& content, std::chrono::milliseconds timeout, int times) const {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, timeout, [&] {
        int n = 0;
        for (const auto& c : mContents) n += c == content ? 1 : 0;
        return n >= times;
    });
}

void RecordingDelegate::onMessage(zuz::com::IAbstractComAdapter* sender, const zuz::com::Message& message) {
    std::lock_guard<std::mutex> lock(mMutex);
    mSender = sender;
    mMessages.push_back(message);
    mChanged.notify_all();
}

// The event data serves as the correlation id. Outcomes of one id are kept in order of arrival, so
// a test can see whether a request was ended twice.
void RecordingDelegate::onComEvent(int eventId, const std::string& eventData) {
    std::lock_guard<std::mutex> lock(mMutex);
    mOutcomes[eventData].push_back(eventId);
    mChanged.notify_all();
}

std::vector<int> RecordingDelegate::outcomes(const std::string& correlationId) const {
    std::lock_guard<std::mutex> lock(mMutex);
    const auto it = mOutcomes.find(correlationId);
    // An id without outcomes gives an empty list and gets no entry, as waitForOutcome takes an
    // entry's presence to mean that an outcome arrived.
    return it == mOutcomes.end() ? std::vector<int>() : it->second;
}

std::optional<int> RecordingDelegate::waitForOutcome(const std::string& correlationId,
                                                     std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mMutex);
    if (!mChanged.wait_for(lock, timeout, [&] { return mOutcomes.count(correlationId) != 0; })) return std::nullopt;
    // The first outcome is returned and stays recorded, so asking again gives the same answer.
    return mOutcomes[correlationId].front();
}

std::optional<zuz::com::Message> RecordingDelegate::waitForMessage(std::chrono::milliseconds timeout) {
    std::unique_lock<std::mutex> lock(mMutex);
    if (!mChanged.wait_for(lock, timeout, [this] { return !mMessages.empty(); })) return std::nullopt;
    zuz::com::Message message = mMessages.front();
    // Unlike an outcome, a message is removed when handed out, so successive calls go through the
    // messages in order of arrival.
    mMessages.erase(mMessages.begin());
    return message;
}

TcpRelay::TcpRelay(const std::string& targetHost, int targetPort) : mTargetHost(targetHost), mTargetPort(targetPort) {
    // The listener is open before the thread starts, so the port is known and connections can
    // queue as soon as the constructor returns.
    mListener = listenLoopback(mPort);
    mThread = std::thread([this] { run(); });
}

TcpRelay::~TcpRelay() {
    mStop = true;
    // The thread still uses the listener until it ends, so the join has to come before the close.
    mThread.join();
    ::close(mListener);
}

// Only leaves a request: the sockets belong to the relay thread, which closes them at the start of
// its next pass.
void TcpRelay::dropAll() { mDrop = true; }

void TcpRelay::run() {
    // Each pair is the accepted client socket and the matching socket to the broker, in that
    // order.
    std::vector<std::pair<int, int>> pairs;
    auto closeAll = [&pairs] {
        for (auto [a, b] : pairs) {
            ::close(a);
            ::close(b);
        }
        pairs.clear();
    };
    while (!mStop) {
        // The exchange clears the request, so one dropAll cuts the connections once and later ones
        // live. It works while holding too.
        if (mDrop.exchange(false)) closeAll();
        // Held data stays unread in the sockets, and a held end is not even watched.
        const bool holding = mHolding;
        // The listener has index 0, and pair i follows at 1 + 2i for the client and 2 + 2i for the
        // broker.
        std::vector<pollfd> fds{{mListener, POLLIN, 0}};
        for (auto [a, b] : holding ? std::vector<std::pair<int, int>>() : pairs) {
            fds.push_back({a, POLLIN, 0});
            fds.push_back({b, POLLIN, 0});
        }
        // The 10 ms limit lets the loop notice stop, drop and holding even when no socket has
        // anything to report.
        if (::poll(fds.data(), fds.size(), 10) <= 0) continue;
        std::vector<std::pair<int, int>> accepted;
        if (fds[0].revents & POLLIN) {
            const int client = ::accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0) {
                ++mAccepted;
                // When refusing, the client is accepted and closed at once, just as when the
                // broker cannot be reached.
                const int upstream = mRefusing ? -1 : connectTo(mTargetHost, mTargetPort);
                if (upstream < 0) {
                    ::close(client);
                } else {
                    // New pairs are kept apart until the end of the pass: they were not polled, so
                    // they have no place in fds and the loop below must not index them.
                    accepted.emplace_back(client, upstream);
                }
            }
        }
        std::vector<std::pair<int, int>> alive;
        // While holding, connections are kept as they are, without reading from them or checking
        // whether they are still open.
        if (holding) alive = pairs;
        for (std::size_t i = 0; !holding && i < pairs.size(); ++i) {
            bool open = true;
            for (int side = 0; side < 2 && open; ++side) {
                // For example, the broker side of pair 1 is at 1 + 2 * 1 + 1 = 4.
                const pollfd& p = fds[1 + 2 * i + static_cast<std::size_t>(side)];
                // A hang-up or error also leads to the read below, whose result then ends the
                // pair.
                if ((p.revents & (POLLIN | POLLHUP | POLLERR)) == 0) continue;
                const int from = side == 0 ? pairs[i].first : pairs[i].second;
                const int to = side == 0 ? pairs[i].second : pairs[i].first;
                char buffer[65536];
                const ssize_t n = ::recv(from, buffer, sizeof(buffer), MSG_DONTWAIT);
                // Zero means that this end has closed. The relay then closes both sockets, so the
                // other end sees the loss as well.
                if (n <= 0) {
                    open = false;
                    break;
                }
                ssize_t done = 0;
                // A send may take only part of the buffer, so it is repeated for the rest.
                // MSG_NOSIGNAL turns a closed peer into an error instead of a signal that would
                // end the test process.
                while (done < n) {
                    const ssize_t w = ::send(to, buffer + done, static_cast<std::size_t>(n - done), MSG_NOSIGNAL);
                    if (w <= 0) {
                        open = false;
                        break;
                    }
                    done += w;
                }
                // Counts only the client-to-broker direction, with the bytes that were actually
                // passed on.
                if (side == 0) mBytesToBroker += done;
            }
            if (open) {
                alive.push_back(pairs[i]);
            } else {
                ::close(pairs[i].first);
                ::close(pairs[i].second);
            }
        }
        alive.insert(alive.end(), accepted.begin(), accepted.end());
        pairs = std::move(alive);
    }
    // Runs on the relay thread after a stop, so the destructor has only the listener left to
    // close.
    closeAll();
}

}  // namespace kivtest
