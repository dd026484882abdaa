/*
 * Carries messages between two parties in one process by calling the receiver's onMessage from
 * within PublishMessage. Each end has the opposite party as its peer, so connect crosses the two.
 * Only the client's end stamps correlation ids; the server's end passes on the id a reply already
 * carries.
 */
#include "tools/groundsim/lib/LoopbackLink.h"

#include "messaging/coding/CorrelationId.h"
#include "messaging/com/IComDelegate.h"
#include "messaging/message/Message.h"

namespace groundsim {

class LoopbackLink::End final : public zuz::com::IAbstractComAdapter {
public:
    explicit End(bool stampsCorrelationIds) : mStamps(stampsCorrelationIds) {}

    void setPeer(zuz::com::IComDelegate* peer) { mPeer = peer; }

    void PublishMessage(zuz::com::Message& message) override {
        zuz::com::IComDelegate* peer = mPeer.load();
        if (peer == nullptr || !mConnected.load()) {
            if (mStamps) {
                // An undelivered message is left without an id, even one the sender had set.
                message.mCorrelationId.clear();
            }
            return;
        }
        if (mStamps) {
            // The counter advances for messages with their own id too: if the second of three
            // brings one, the others get loop-1 and loop-3.
            const std::uint64_t number = ++mCounter;
            // As the real adapters, an id the sender gave stays.
            if (message.mCorrelationId.empty()) {
                message.mCorrelationId = "loop-" + std::to_string(number);
            }
        }
        // A request arrives with the headers it was sent with, as over a broker.
        zuz::com::Message delivered(message);
        if (message.mMetaData) {
            // The receiver gets its own metadata object, so its changes do not reach the sender's.
            delivered.mMetaData = std::make_shared<zuz::com::Message::AbstractMetaData>(*message.mMetaData);
        }
        delivered.mRequestMetaData.reset();
        peer->onMessage(this, delivered);
    }
    void Connect() override { mConnected = true; }
    // Each end has its own flag, so this halts only what this end publishes; the opposite end
    // still delivers.
    void Disconnect() override { mConnected = false; }
    bool isConnected() override { return mConnected.load(); }
    void reconnectWith(const std::string&, const std::string&) override {}
    std::string describeMessage(const zuz::com::Message& message) override { return message.toString(false); }
    double responseTimeoutSeconds() override { return 120.0; }
    const std::string& defaultUserId() override { return mUser; }
    const std::string& userId() override { return mUser; }

private:
    const bool mStamps;
    std::atomic<zuz::com::IComDelegate*> mPeer{nullptr};
    std::atomic<bool> mConnected{true};
    std::atomic<std::uint64_t> mCounter{0};
    const std::string mUser = "loopback";
};

LoopbackLink::LoopbackLink() : mClientEnd(std::make_unique<End>(true)), mServerEnd(std::make_unique<End>(false)) {}

LoopbackLink::~LoopbackLink() = default;

void LoopbackLink::connect(zuz::com::IComDelegate* client, zuz::com::IComDelegate* server) {
    mClientEnd->setPeer(server);
    mServerEnd->setPeer(client);
}

zuz::com::IAbstractComAdapter& LoopbackLink::clientEnd() { return *mClientEnd; }

zuz::com::IAbstractComAdapter& LoopbackLink::serverEnd() { return *mServerEnd; }

}  // namespace groundsim
