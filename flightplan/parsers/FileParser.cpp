/*
 * Surrounds a format's own text steps, ParseText and WriteText, with file access, the lock and the
 * resetting of the record. ParseFile and WriteFile touch the disk outside the lock, so a slow file
 * does not hold up another parse.
 */
#include "flightplan/parsers/FileParser.h"

#include "flightplan/records/TFlightPlanElements.h"
#include "framework/files/FileContents.h"

namespace zuz::fplparser {

int FileParser::ParseFile(const std::string& path, TFlightPlanElements& record) {
    std::string text;
    // An unreadable file gives 0, which callers testing "result < 0" take as a failure; the record
    // stays untouched.
    if (!Zava::ReadFileToString(path, text)) {
        return 0;
    }
    return Parse(text, record);
}

bool FileParser::WriteFile(const TFlightPlanElements& record, const std::string& path) {
    std::string text;
    bool written = false;
    {
        const std::lock_guard<std::mutex> lock(mMutex);
        written = WriteText(record, text);
    }
    return written && Zava::WriteStringToFile(path, text);
}

int FileParser::Parse(const std::string& text, TFlightPlanElements& record) {
    const std::lock_guard<std::mutex> lock(mMutex);
    record = TFlightPlanElements();
    const int result = ParseText(text, record);
    record.valid = result < 0;
    return result;
}

bool FileParser::Write(const TFlightPlanElements& record, std::string& text) {
    const std::lock_guard<std::mutex> lock(mMutex);
    return WriteText(record, text);
}

}  // namespace zuz::fplparser
