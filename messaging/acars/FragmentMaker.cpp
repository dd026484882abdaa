/*
 * Cuts outgoing messages into fragments and puts incoming ones back together. Sending keeps
 * nothing between calls: the header, tail and body are built into one text, which is split if it
 * exceeds the fragment size. Receiving goes through a map of partial messages keyed by message id:
 * each incoming text is added until the id is complete, then the caller asks for the joined
 * message, which removes the entry. Both directions use the application type held by the parser,
 * so it must be set before either is used. The map is used without a lock here.
 */
#include "messaging/acars/FragmentMaker.h"

#include "messaging/acars/AcarsHelper.h"
#include "messaging/coding/ContentType.h"

#include "framework/logger/Logger.h"
#include "framework/time/CurrentTime.h"

#include <cmath>

namespace zuz::com {

namespace {

const ModuleId MODULE_AP = moduleId("AP");

/// The discard message tells the peer to drop what it collected; it has no meta block.
constexpr int DISCARD_MESSAGE_TYPE = 99;

}  // namespace

// Must stay the mirror of contentTypeFromCode: a type added to one switch needs its code in the
// other. Unlisted types become '0', which reads back as CONTENT_NONE.
char contentTypeCode(int contentType) {
    switch (contentType) {
    case CONTENT_TEXT_PLAIN: return '1';
    case CONTENT_ESCAPED: return '2';
    case CONTENT_BASE85: return '3';
    case CONTENT_ZLIB_BASE85: return '4';
    default: return '0';
    }
}

int contentTypeFromCode(unsigned char code) {
    switch (code) {
    case '1': return CONTENT_TEXT_PLAIN;
    case '2': return CONTENT_ESCAPED;
    case '3': return CONTENT_BASE85;
    case '4': return CONTENT_ZLIB_BASE85;
    default: return CONTENT_NONE;
    }
}

// The list is cleared first, so an empty list afterwards means the message could not be cut and
// nothing is to be sent. Example of an unsplit text: application type "XYZ", id 10, plain text,
// message type 25 and body "HELLO" give "-  XYZ10A1-125-HELLO".
void FragmentMaker::fragmentMessage(std::list<std::string>& fragments, const Message& message, const std::string& body,
                                    unsigned fragmentSize, int contentType, std::uint8_t messageId) const {
    ZUZ_LOG(LOG_DEBG, MODULE_AP, "BEGIN FragmentMaker::fragmentMessage(...)");
    fragments.clear();
    // The receiver looks for a meta block only when this flag is 1.
    const char metaFlag = message.mMessageType == DISCARD_MESSAGE_TYPE ? '0' : '1';
    const std::string head =
        AcarsMsgParser::START_MARK + mParser.GetAppType() + "1" + AcarsHelper::convertToHexString(messageId, 2);
    std::string tail;
    tail += contentTypeCode(contentType);
    tail += '-';
    tail += metaFlag;
    tail += std::to_string(message.mMessageType);
    tail += '-';
    const std::string fullMessage = head + tail + body;

    // Size 0 turns splitting off, and a text of exactly the fragment size still goes out whole.
    if (fragmentSize == 0 || fragmentSize >= fullMessage.size()) {
        fragments.push_back(fullMessage);
        ZUZ_LOG(LOG_DEBG, MODULE_AP, "FragmentMaker::fragmentMessage(...): fullMessage='" << fullMessage << "'");
        ZUZ_LOG(LOG_DEBG, MODULE_AP, "END FragmentMaker::fragmentMessage(...)");
        return;
    }

    const auto tailLength = static_cast<std::uint32_t>(tail.size());
    const auto bodyLength = static_cast<std::uint32_t>(body.size());
    // The first fragment carries the whole tail, so it needs room for that and at least one body
    // character.
    if (fragmentSize <= FIRST_HEADER_LENGTH + tailLength) {
        ZUZ_LOG(LOG_ERROR, MODULE_AP,
                "FragmentMaker::fragmentMessage(...): fragment size " << fragmentSize
                                                                      << " cannot hold a first fragment; message "
                                                                      << static_cast<unsigned>(messageId)
                                                                      << " not sent");
        return;
    }
    // The count is worked out in single precision, as the peers do.
    const std::uint32_t numerator = tailLength + bodyLength + FIRST_HEADER_LENGTH - fragmentSize;
    const std::uint32_t denominator = fragmentSize - LATER_HEADER_LENGTH;
    const float quotient = static_cast<float>(numerator) / static_cast<float>(denominator);
    const double count = 1.0 + std::ceil(static_cast<double>(quotient));
    // The number fields are padded to three digits but never shortened. A count of 4096 would take
    // four digits, and the receiver's fixed distances would no longer match.
    if (count > MAX_FRAGMENTS) {
        ZUZ_LOG(LOG_ERROR, MODULE_AP,
                "FragmentMaker::fragmentMessage(...): message " << static_cast<unsigned>(messageId) << " needs "
                                                                << count << " fragments, more than "
                                                                << MAX_FRAGMENTS << "; not sent");
        return;
    }
    const auto fragmentCount = static_cast<unsigned>(count);

    std::size_t offset = 0;
    for (unsigned i = 1; i <= fragmentCount; ++i) {
        // For a message in three parts, the first has "001003" and the tail after the head, the
        // second "002-".
        std::string fragment = head + AcarsHelper::convertToHexString(i, 3);
        std::size_t share = 0;
        if (i == 1) {
            fragment += AcarsHelper::convertToHexString(fragmentCount, 3);
            fragment += tail;
            share = fragmentSize - (FIRST_HEADER_LENGTH + tailLength);
        } else {
            fragment += '-';
            share = fragmentSize - LATER_HEADER_LENGTH;
        }
        // The last fragment takes all that remains, so no body character is lost if rounding makes
        // the count too small.
        if (i == fragmentCount) {
            share = std::string::npos;
        }
        // The offset can pass the end of the body, where substr would throw. A fragment without
        // body text is still sent, because the receiver waits for every id up to the count.
        if (offset < body.size()) {
            fragment += body.substr(offset, share);
            offset = share == std::string::npos ? body.size() : offset + share;
        }
        ZUZ_LOG(LOG_DEBG, MODULE_AP, "FragmentMaker::fragmentMessage(...): fragment='" << fragment << "'");
        fragments.push_back(std::move(fragment));
    }
    ZUZ_LOG(LOG_DEBG, MODULE_AP, "END FragmentMaker::fragmentMessage(...)");
}

// Id -1 marks a whole message, complete by itself. Otherwise the count must be known, which takes
// the first fragment, and every id from 1 to the count must be present.
bool FragmentMaker::isComplete(const PartialMessage& partial) {
    if (partial.fragments.count(-1) != 0) {
        return true;
    }
    if (partial.fragmentCount < 1) {
        return false;
    }
    for (int id = 1; id <= partial.fragmentCount; ++id) {
        if (partial.fragments.count(id) == 0) {
            return false;
        }
    }
    return true;
}

// True means that concatenateMessage can now be called with the returned id. False covers both an
// unreadable text and a message still waiting for fragments.
bool FragmentMaker::addFragment(std::string text, std::string& messageId) {
    mParser.SetMessage(text);
    ZUZ_LOG(LOG_INFO, MODULE_AP, "FragmentMaker::addFragment(...):  processingMessage='" << text << "'");
    unsigned position = 0;
    if (!mParser.parseMandatoryPart(messageId, position)) {
        ZUZ_LOG(LOG_ERROR, MODULE_AP, "FragmentMaker::addFragment(...): Mandatory part not parsed");
        return false;
    }
    // These stay -1 where the text has no such field: both for a whole message, the count for a
    // later fragment.
    int fragmentId = -1;
    int fragmentCount = -1;
    if (!mParser.parseOptionalPart(fragmentId, fragmentCount, position)) {
        ZUZ_LOG(LOG_ERROR, MODULE_AP, "FragmentMaker::addFragment(...): Optional part not parsed for msg " << messageId);
        return false;
    }

    const std::int64_t now = currentTime();
    auto found = mPartialMessages.find(messageId);
    // Fragments may come in any order: if number 2 arrives first, it opens the entry with count
    // -1, and number 1 supplies the count later.
    if (found == mPartialMessages.end() || fragmentId == -1) {
        // A whole message replaces whatever an earlier message with the same id left behind.
        PartialMessage partial;
        partial.fragments.emplace(fragmentId, std::move(text));
        partial.lastUpdate = now;
        partial.fragmentCount = fragmentCount;
        found = mPartialMessages.insert_or_assign(messageId, std::move(partial)).first;
    } else {
        PartialMessage& partial = found->second;
        // The first count received is kept; a repeated first fragment cannot change it.
        if (partial.fragmentCount == -1 && fragmentCount != -1) {
            partial.fragmentCount = fragmentCount;
        }
        partial.lastUpdate = now;
        // A repeated fragment replaces the earlier copy and counts as fresh activity for the age
        // limit.
        partial.fragments.insert_or_assign(fragmentId, std::move(text));
    }

    if (!isComplete(found->second)) {
        ZUZ_LOG(LOG_INFO, MODULE_AP,
                "FragmentMaker::addFragment(...):  Don't have yet all fragments regarding msg " << messageId);
        return false;
    }
    return true;
}

// Works once per complete message, since the entry is removed even when its tail cannot be read;
// an incomplete one stays stored. The metadata object is created in every case, and the body is
// empty after a failure.
bool FragmentMaker::concatenateMessage(std::string& body, const std::string& messageId, unsigned char& contentTypeCode,
                                       int& metaFlag, std::string& messageType,
                                       std::unique_ptr<Message::AbstractMetaData>& metaData) {
    ZUZ_LOG(LOG_DEBG, MODULE_AP, "BEGIN FragmentMaker::concatenateMessage(...) msgId: " << messageId);
    metaData = std::make_unique<Message::AbstractMetaData>();
    body.clear();
    const auto found = mPartialMessages.find(messageId);
    if (found == mPartialMessages.end() || !isComplete(found->second)) {
        ZUZ_LOG(LOG_ERROR, MODULE_AP, "FragmentMaker::concatenateMessage(...): msg " << messageId << " is not complete");
        return false;
    }
    const PartialMessage& partial = found->second;
    ZUZ_LOG(LOG_DEBG, MODULE_AP, "FragmentMaker::concatenateMessage(...) fragments: " << partial.fragments.size());

    // Only the ids of the message itself take part: a whole text, or fragments 1 to the count.
    std::list<const std::string*> texts;
    if (partial.fragments.count(-1) != 0) {
        texts.push_back(&partial.fragments.at(-1));
    } else {
        for (int id = 1; id <= partial.fragmentCount; ++id) {
            texts.push_back(&partial.fragments.at(id));
        }
    }

    // Content-type code, meta flag and message type stand only in a whole text or in fragment 1,
    // which is the front of the list.
    bool joined = mParser.parseMandatoryTailPart(contentTypeCode, metaFlag, messageType, *texts.front());
    if (!joined) {
        ZUZ_LOG(LOG_ERROR, MODULE_AP,
                "FragmentMaker::concatenateMessage(...): Mandatory tail part not parsed for msg " << messageId);
    } else {
        bool first = true;
        for (const std::string* text : texts) {
            unsigned position = 0;
            // The first text has a hyphen after the content-type code and another after the
            // message type; later fragments have one before their data. Hyphens inside the body
            // are not reached by the count.
            if (mParser.findPositionOfData(*text, first ? 2 : 1, position)) {
                body.append(*text, position);
            }
            first = false;
        }
        ZUZ_LOG(LOG_DEBG, MODULE_AP,
                "FragmentMaker::concatenateMessage(...) acarsContentType: " << contentTypeCode << " metaFlag: "
                                                                            << metaFlag << " messageType: "
                                                                            << messageType);
    }
    // The collected text pointers lead into this entry, so it may go only after the body has been
    // joined.
    mPartialMessages.erase(found);
    deleteOldPartialMessages();

    // The meta block can run across fragments, so it is read from the joined body. Testing joined
    // first matters because metaFlag is not set when the tail fails.
    if (joined && metaFlag == 1) {
        mParser.parseMeta(body, metaData->mHeaders);
    }
    ZUZ_LOG(LOG_DEBG, MODULE_AP, "END FragmentMaker::concatenateMessage(...) result=" << body);
    return joined;
}

void FragmentMaker::deleteOldPartialMessages() {
    ZUZ_LOG(LOG_INFO, MODULE_AP, "FragmentMaker::deleteOldPartialMessages()");
    const std::int64_t now = currentTime();
    for (auto it = mPartialMessages.begin(); it != mPartialMessages.end();) {
        // Age runs from the last fragment received, not the first. With a limit of 600, an entry
        // aged 600 stays and one aged 601 goes.
        if (now - it->second.lastUpdate > mMaxPartialAgeSeconds) {
            ZUZ_LOG(LOG_INFO, MODULE_AP,
                    "FragmentMaker::deleteOldPartialMessages(): erasing message with msg ID " << it->first);
            // Erasing invalidates the iterator, so the loop goes on from the one returned.
            it = mPartialMessages.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace zuz::com
