/*
 * Takes a message text apart by position: the header is found by its start mark and application
 * type, and later fields by counting hyphens. The parser's own text and application type must be
 * set before the header is read, and the mandatory part comes before the optional part, which
 * needs the position it hands back. The tail and the data position are read from a text passed in,
 * with the stored application type still used to find the header. The meta block is read by
 * rapidjson, which feeds the pairs to a handler writing straight into the caller's map.
 */
#include "messaging/acars/AcarsMsgParser.h"

#include "messaging/acars/AcarsHelper.h"

#include "framework/json/BoundedJson.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace zuz::com {

const std::string AcarsMsgParser::START_MARK = "-  ";

namespace {

/// Pairs each key with the first string value after it. Values of other kinds,
/// and the brackets of nested values, leave the key pending; a string with no
/// key pending stops the reading, and so does an array or object nested deeper
/// than kMaxJsonDepth: the block itself is one flat object, and each level costs
/// the reader memory.
class MetaHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, MetaHandler> {
public:
    explicit MetaHandler(std::map<std::string, std::string>& meta) : mMeta(meta) {}

    bool StartObject() { return mDepth.enter(); }
    bool EndObject(rapidjson::SizeType /*members*/) {
        mDepth.leave();
        return true;
    }
    bool StartArray() { return mDepth.enter(); }
    bool EndArray(rapidjson::SizeType /*elements*/) {
        mDepth.leave();
        return true;
    }

    // A new key replaces one still pending: in {"a":5,"b":"x"} the number stores nothing for a,
    // and b gets "x".
    bool Key(const char* text, rapidjson::SizeType length, bool /*copy*/) {
        mKey.assign(text, length);
        mKeyPending = true;
        return true;
    }

    bool String(const char* text, rapidjson::SizeType length, bool /*copy*/) {
        // One key takes one string: {"a":["x","y"]} stores "x" for a, then stops at "y".
        if (!mKeyPending) {
            return false;
        }
        mMeta.emplace(mKey, std::string(text, length));
        mKeyPending = false;
        return true;
    }

    bool Default() { return true; }

private:
    std::map<std::string, std::string>& mMeta;
    std::string mKey;
    bool mKeyPending = false;
    JsonDepthBound mDepth;
};

bool isJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::string::size_type AcarsMsgParser::findStart(const std::string& text) const {
    return text.find(START_MARK + mAppType);
}

bool AcarsMsgParser::findPositionOfData(const std::string& text, unsigned count, unsigned& position) const {
    const auto start = findStart(text);
    if (start == std::string::npos) {
        return false;
    }
    // Starting behind the mark keeps the mark's own hyphen out of the count. Hyphens in the
    // application type would be counted, so it must not contain one.
    auto from = start + START_MARK.size();
    for (unsigned i = 0; i < count; ++i) {
        const auto hyphen = text.find('-', from);
        if (hyphen == std::string::npos) {
            return false;
        }
        from = hyphen + 1;
    }
    position = static_cast<unsigned>(from);
    return true;
}

// Once the length check has passed, position moves ahead of each check, so after a failure it
// points at the field that could not be read.
bool AcarsMsgParser::parseMandatoryPart(std::string& messageId, unsigned& position) const {
    const auto start = findStart(mMessage);
    if (start == std::string::npos) {
        return false;
    }
    // Start mark, application type, version digit and two id digits, plus at least one more character.
    const auto header = START_MARK.size() + mAppType.size() + 3;
    if (mMessage.size() - start <= header) {
        return false;
    }
    const auto version = start + START_MARK.size() + mAppType.size();
    position = static_cast<unsigned>(version);
    int versionValue = 0;
    if (!AcarsHelper::convertFromHexString(mMessage.substr(version, 1), versionValue) || versionValue != 1) {
        return false;
    }
    position = static_cast<unsigned>(version + 1);
    messageId = mMessage.substr(version + 1, 2);
    int idValue = 0;
    if (!AcarsHelper::convertFromHexString(messageId, idValue)) {
        return false;
    }
    position = static_cast<unsigned>(version + 3);
    return true;
}

// The distance from the message id to the data behind the first hyphen tells the three layouts
// apart. A whole message has a content-type code and hyphen (2), a later fragment three id digits
// and a hyphen (4), a first fragment two three-digit numbers, the code and a hyphen (8). Outputs
// without a field in the layout keep the caller's values.
bool AcarsMsgParser::parseOptionalPart(int& fragmentId, int& fragmentCount, unsigned position) const {
    unsigned data = 0;
    if (!findPositionOfData(mMessage, 1, data)) {
        return false;
    }
    if (data == position + 2) {
        return true;
    }
    if (data == position + 4) {
        return AcarsHelper::convertFromHexString(mMessage.substr(position, 3), fragmentId);
    }
    if (data == position + 8) {
        return AcarsHelper::convertFromHexString(mMessage.substr(position, 3), fragmentId) &&
               AcarsHelper::convertFromHexString(mMessage.substr(position + 3, 3), fragmentCount);
    }
    return false;
}

bool AcarsMsgParser::parseMandatoryTailPart(unsigned char& contentTypeCode, int& metaFlag, std::string& messageType,
                                            const std::string& text) const {
    unsigned first = 0;
    unsigned second = 0;
    if (!findPositionOfData(text, 1, first) || !findPositionOfData(text, 2, second)) {
        return false;
    }
    // The gap holds the flag digit, the type and a hyphen, so 2 means an empty type. With first at
    // 10 and second at 14, the type is the two characters at 11 and 12.
    if (second - first <= 2) {
        return false;
    }
    messageType = text.substr(first + 1, second - first - 2);
    contentTypeCode = static_cast<unsigned char>(text[first - 2]);
    int flag = -1;
    if (!AcarsHelper::convertFromHexString(text.substr(first, 1), flag) || (flag != 0 && flag != 1)) {
        return false;
    }
    metaFlag = flag;
    return true;
}

bool AcarsMsgParser::parseMeta(std::string& text, std::map<std::string, std::string>& meta) const {
    MetaHandler handler(meta);
    rapidjson::MemoryStream stream(text.data(), text.size());
    rapidjson::Reader reader;
    // Iterative, so that deeply nested input cannot exhaust the stack.
    const rapidjson::ParseResult result =
        reader.Parse<rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag>(stream, handler);
    std::size_t payloadStart = 0;
    // On an error the text from the error's offset onward stays as payload, and pairs stored
    // before it remain in meta. An error at offset 0 leaves no payload.
    if (result.IsError()) {
        payloadStart = result.Offset();
        if (payloadStart == 0) {
            payloadStart = text.size();
        }
    } else {
        // Stopping when the root value is done lets a payload follow the block; Tell gives the
        // block's end. Whitespace after it is dropped, including any the payload itself starts
        // with.
        payloadStart = stream.Tell();
        while (payloadStart < text.size() && isJsonSpace(text[payloadStart])) {
            ++payloadStart;
        }
    }
    text.erase(0, std::min(payloadStart, text.size()));
    return true;
}

}  // namespace zuz::com
