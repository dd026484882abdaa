#pragma once

#include "messaging/api/ApExport.h"

#include <map>
#include <string>

namespace zuz::com {

/// Reads the ACARS message text: the header with the message id, the fragment
/// part, the tail with content-type code, meta flag and message type, and the
/// meta block in front of the payload. Positions are indices into the text.
/// Nothing here logs or throws: a failed step answers false.
class AP_EXPORT AcarsMsgParser {
public:
    /// "-" and two blanks: the start of every header.
    static const std::string START_MARK;

    AcarsMsgParser() = default;
    AcarsMsgParser(const AcarsMsgParser&) = default;
    AcarsMsgParser& operator=(const AcarsMsgParser&) = default;
    virtual ~AcarsMsgParser() = default;

    void SetMessage(const std::string& message) { mMessage = message; }
    void SetAppType(const std::string& appType) { mAppType = appType; }
    std::string GetMsg() const { return mMessage; }
    std::string GetAppType() const { return mAppType; }

    /// The index just after the count-th "-" that follows the start mark and
    /// application type: count 1 gives a later fragment's data, count 2 the data
    /// of a whole message or first fragment.
    bool findPositionOfData(const std::string& text, unsigned count, unsigned& position) const;
    /// Protocol version and message id of the parser's text; `position` ends just after the id.
    bool parseMandatoryPart(std::string& messageId, unsigned& position) const;
    /// The fragment id (and, in a first fragment, the count) after the message id.
    bool parseOptionalPart(int& fragmentId, int& fragmentCount, unsigned position) const;
    /// Content-type code, meta flag (0 or 1) and message type of `text`.
    bool parseMandatoryTailPart(unsigned char& contentTypeCode, int& metaFlag, std::string& messageType,
                                const std::string& text) const;
    /// Moves a leading meta block of `text` into `meta` (existing keys stay) and
    /// leaves the payload behind it in `text`.
    bool parseMeta(std::string& text, std::map<std::string, std::string>& meta) const;

private:
    std::string::size_type findStart(const std::string& text) const;

    std::string mMessage;
    std::string mAppType;
};

}  // namespace zuz::com
