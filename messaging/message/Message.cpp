/*
 * Builds messages and renders them as text. Both constructors end in the one taking raw bytes,
 * which fills the payload and puts the meta data under shared ownership. The dump writes the
 * payload or its size first, then the ids, then both meta-data blocks, and the two readers turn
 * the payload back into a string.
 */
#include "messaging/message/Message.h"

#include <sstream>

namespace zuz::com {

namespace {

constexpr std::size_t kLongPayload = 1000;

void dumpMetaData(std::ostream& out, const Message::AbstractMetaData& meta) {
    out << "    User Id:     \"" << meta.mUserId << "\"\n";
    out << "    headers:\n";
    if (meta.mHeaders.empty()) {
        out << "       EMPTY \n";
        return;
    }
    for (const auto& [key, value] : meta.mHeaders) {
        out << "      " << key << " = " << value << "\n";
    }
}

}  // namespace

// The shared pointer deletes metaData with the last copy of the message, so pass an object made
// with new that nothing else owns. Null data gives an empty payload whatever size says.
Message::Message(int type, const char* data, std::size_t size, AbstractMetaData* metaData, bool isResponse)
    : mMessageType(type),
      mPayload(data != nullptr ? std::vector<char>(data, data + size) : std::vector<char>()),
      mIsResponse(isResponse),
      mMetaData(metaData) {}

Message::Message(int type, const std::string& payload, AbstractMetaData* metaData, bool isResponse)
    : Message(type, payload.data(), payload.size(), metaData, isResponse) {}

std::string Message::toString(bool withPayload) const {
    std::ostringstream out;
    out << "Message" << (mIsResponse ? "[response]: " : "[request]:  ");
    if (withPayload) {
        // The limit itself counts as long: 999 bytes are written out, 1000 give only the size.
        if (mPayload.size() >= kLongPayload) {
            out << "very long message (" << mPayload.size() << ") bytes\n";
        } else {
            out << '"';
            // Written by length, so a zero byte does not cut the text short.
            out.write(mPayload.data(), static_cast<std::streamsize>(mPayload.size()));
            out << "\"\n";
        }
    }
    out << "  Data length:   \"" << mPayload.size() << "\"\n";
    out << "  CorrelationId: \"" << mCorrelationId << "\"\n";
    out << "  MessageType:   \"" << mMessageType << "\"\n";
    out << "  Meta Data:     \"" << static_cast<const void*>(mMetaData.get()) << "\"\n";
    if (mMetaData) dumpMetaData(out, *mMetaData);
    out << "  Req Meta Data: \"" << static_cast<const void*>(mRequestMetaData.get()) << "\"\n";
    if (mRequestMetaData) dumpMetaData(out, *mRequestMetaData);
    return out.str();
}

bool Message::getPayloadString(std::string& out) const {
    if (mPayload.empty()) {
        out.clear();
        return false;
    }
    out.assign(mPayload.begin(), mPayload.end());
    return true;
}

std::string Message::getPayloadText() const { return std::string(mPayload.begin(), mPayload.end()); }

}  // namespace zuz::com
