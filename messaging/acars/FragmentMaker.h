#pragma once

#include "messaging/acars/AcarsMsgParser.h"
#include "messaging/message/Message.h"

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

namespace zuz::com {

/// Splits outgoing ACARS messages into texts of limited length and, on the
/// receiving side, collects fragments by message id until a message is whole.
/// The sending side only reads the application type; the receiving side alone
/// touches the partial messages, so the two sides may run on two threads.
class FragmentMaker {
public:
    /// Fragment ids and counts are three hexadecimal digits.
    static constexpr int MAX_FRAGMENTS = 0xFFF;
    /// The header of a first fragment before its tail: start mark, application
    /// type, version, message id, fragment id and count.
    static constexpr unsigned FIRST_HEADER_LENGTH = 15;
    /// The header of a later fragment: start mark, application type, version,
    /// message id, fragment id and "-".
    static constexpr unsigned LATER_HEADER_LENGTH = 13;

    FragmentMaker() = default;
    FragmentMaker(const FragmentMaker&) = delete;
    FragmentMaker& operator=(const FragmentMaker&) = delete;
    virtual ~FragmentMaker() = default;

    /// The application type written into headers and expected in received texts.
    void setAppType(const std::string& appType) { mParser.SetAppType(appType); }
    std::string appType() const { return mParser.GetAppType(); }

    /// Fills `fragments` with the texts to send, in order. A fragment size of
    /// 0 sends the whole text at once. A message that cannot be split within
    /// the limits leaves the list empty.
    void fragmentMessage(std::list<std::string>& fragments, const Message& message, const std::string& body,
                         unsigned fragmentSize, int contentType, std::uint8_t messageId) const;

    /// Stores one received text; true when its message is now complete.
    /// `messageId` receives the id read from the text.
    bool addFragment(std::string text, std::string& messageId);

    /// Joins the data of the complete message `messageId` into `body` and
    /// removes it; meta entries go into the headers of the new `metaData`.
    /// False when there is no such message or its tail cannot be read.
    bool concatenateMessage(std::string& body, const std::string& messageId, unsigned char& contentTypeCode,
                            int& metaFlag, std::string& messageType,
                            std::unique_ptr<Message::AbstractMetaData>& metaData);

    /// Drops partial messages that have not grown for longer than the maximum age.
    void deleteOldPartialMessages();

    std::size_t partialMessageCount() const { return mPartialMessages.size(); }

    /// Seconds a partial message may wait for its next fragment.
    std::int64_t mMaxPartialAgeSeconds = 1800;

private:
    struct PartialMessage {
        std::map<int, std::string> fragments;
        std::int64_t lastUpdate = 0;
        int fragmentCount = -1;
    };

    static bool isComplete(const PartialMessage& partial);

    std::map<std::string, PartialMessage> mPartialMessages;
    AcarsMsgParser mParser;
};

/// The one-character code of a content type in the message tail.
char contentTypeCode(int contentType);
/// The content type of a tail code; 10000 for every unknown code.
int contentTypeFromCode(unsigned char code);

}  // namespace zuz::com
