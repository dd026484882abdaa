/*
 * Turns the JSON text of a nowcast file into analyses in time order, each with its forecasts and
 * their cells. readNowcastAnalyses runs a rapidjson reader whose events drive AnalysesHandler: a
 * stack of levels tells where the parser stands, the last key tells which member comes next, and
 * one reused record each for the open analysis, forecast and cell gathers what is read. When an
 * object closes, its record is judged, then moved into its parent or counted as skipped. Finished
 * analyses go into a map keyed by time, which sorts them and lets a repeated time be refused.
 */
#include "weather/convective/NowcastReader.h"

#include "framework/time/DateTimeText.h"

#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>
#include <rapidjson/stream.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <string_view>
#include <utility>

namespace {

// The whole text must be the number: "45" gives 45, while "45 ", "+45" and "4.5" give nothing,
// since std::from_chars skips no blanks, takes no plus sign and stops at the point. A number too
// large for 32 bits is reported as an error and gives nothing as well.
std::optional<std::int32_t> parseInt32(std::string_view text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// Moves cursor past the number only on success, so that the caller can look at the character that
// ended it. std::from_chars ignores the locale, so the decimal sign is a point whatever the
// program has set.
std::optional<double> parseDouble(const char*& cursor, const char* end) {
    double value = 0.0;
    const auto [stop, error] = std::from_chars(cursor, end, value);
    // std::from_chars also reads "inf" and "nan"; the std::isfinite test keeps them out of heights
    // and coordinates.
    if (stop == cursor || error != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    cursor = stop;
    return value;
}

void skipBlanks(const char*& cursor, const char* end) {
    while (cursor != end && (*cursor == ' ' || *cursor == '\t' || *cursor == '\r' || *cursor == '\n')) {
        ++cursor;
    }
}

// Blanks are skipped even when wanted does not follow, so the cursor may have moved on false; the
// callers here give up at that point.
bool expect(const char*& cursor, const char* end, char wanted) {
    skipBlanks(cursor, end);
    if (cursor == end || *cursor != wanted) {
        return false;
    }
    ++cursor;
    return true;
}

// "12.5" gives 12.5 * 3.28084 * 10 = 410.105, cut to 410, which is 41,000 feet. The number must
// fill the text: "12.5 km" gives nothing.
std::optional<std::int32_t> topFromKilometres(std::string_view text) {
    const char* cursor = text.data();
    const char* end = cursor + text.size();
    const auto kilometres = parseDouble(cursor, end);
    if (!kilometres || cursor != end) {
        return std::nullopt;
    }
    const double hundredsOfFeet = std::trunc(*kilometres * 3.28084 * 10.0);
    // The range is tested while the value is still a double, because converting a double that does
    // not fit into the integer is undefined behaviour.
    if (hundredsOfFeet < std::numeric_limits<std::int32_t>::min() ||
        hundredsOfFeet > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(hundredsOfFeet);
}

/// Reads the outline into outline (emptied first, so that its room is used again); false
/// when the text is no polygon or has more points than a cell's outline.
bool readWktPolygon(std::string_view text, std::vector<LatLon>& outline) {
    static constexpr std::string_view kWord = "POLYGON";
    outline.clear();
    const char* cursor = text.data();
    const char* end = cursor + text.size();
    skipBlanks(cursor, end);
    // substr stops at the end of the text, so a text shorter than the word compares unequal
    // instead of being read past its end. The comparison is case-sensitive.
    if (text.substr(static_cast<std::size_t>(cursor - text.data()), kWord.size()) != kWord) {
        return false;
    }
    cursor += kWord.size();
    if (!expect(cursor, end, '(') || !expect(cursor, end, '(')) {
        return false;
    }
    for (;;) {
        // Tested before a point is read, so a ring of exactly kNowcastMaxOutlinePoints points
        // passes and one more fails. On false the points read so far stay in outline, which the
        // caller must then not use.
        if (outline.size() == kNowcastMaxOutlinePoints) {
            return false;
        }
        skipBlanks(cursor, end);
        const auto latitude = parseDouble(cursor, end);
        // The space must follow the latitude directly, so "47.5,8.5" is refused. An empty ring,
        // "POLYGON(())", fails here too, as it has no first number.
        if (!latitude || cursor == end || *cursor != ' ') {
            return false;
        }
        skipBlanks(cursor, end);
        const auto longitude = parseDouble(cursor, end);
        if (!longitude) {
            return false;
        }
        // "47.5 8.5" becomes latitude 47.5 and longitude 8.5. Points stay in the order written, a
        // closing point that repeats the first included.
        outline.emplace_back(*latitude, *longitude);
        skipBlanks(cursor, end);
        if (cursor != end && *cursor == ',') {
            ++cursor;
            continue;
        }
        break;
    }
    // Only the outer ring is drawn; holes that may follow it are ignored.
    return expect(cursor, end, ')');
}

// Checks no bounds: from + count must lie within text, which parseNowcastTime ensures with its
// length test. For "2024" value runs through 2, 20, 202 and 2024; after false it holds only a
// part.
bool digitsAt(const std::string& text, std::size_t from, std::size_t count, int& value) {
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        // The cast is needed because std::isdigit is undefined for negative values, which a plain
        // char can hold for bytes above 127.
        if (std::isdigit(static_cast<unsigned char>(text[i])) == 0) {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

/// The characters of an analysis time that are read; anything may follow them.
constexpr std::size_t kNowcastTimeChars = 19;

/// Builds the analyses as the parser walks the text, so that a file costs what it keeps and
/// not a tree of every value it holds. Knows only the levels of a nowcast file: the array of
/// analyses, an analysis, its forecasts, a forecast, its cells and a cell; every other value
/// is walked over. As with a look-up in a tree, the first of two members of one name counts.
class AnalysesHandler : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, AnalysesHandler> {
public:
    // Both references are written to during the parse and must outlive the handler. The counts in
    // skipped have to start at zero, since analysesRead also numbers the analyses in the messages.
    AnalysesHandler(std::map<std::int64_t, NowcastAnalysis>& analyses, NowcastSkipped& skipped)
        : mAnalyses(analyses), mSkipped(skipped) {}

    // When a handler method returns false, rapidjson reports just that the parse was terminated;
    // these two flags keep the real reason.
    bool tooDeep() const { return mTooDeep; }
    bool notAnArray() const { return mNotAnArray; }

    bool Null() { return scalar(); }
    bool Bool(bool) { return scalar(); }
    bool Int(int) { return scalar(); }
    bool Uint(unsigned) { return scalar(); }
    bool Int64(std::int64_t) { return scalar(); }
    bool Uint64(std::uint64_t) { return scalar(); }
    bool Double(double) { return scalar(); }
    // Only a string passes its text on. A development_stage written as the number 3 therefore
    // arrives without text and is bad, while "3" is read. The view points into the parse buffer
    // and is used up within the call.
    bool String(const char* text, rapidjson::SizeType length, bool) { return scalar(std::string_view(text, length)); }
    bool StartObject() { return open(false); }
    bool StartArray() { return open(true); }
    bool Key(const char* text, rapidjson::SizeType length, bool) {
        key(std::string_view(text, length));
        return true;
    }
    bool EndObject(rapidjson::SizeType) { return close(); }
    bool EndArray(rapidjson::SizeType) { return close(); }

private:
    // Ignored covers an unknown or mistyped value and all that is nested in it, so a "geometry"
    // somewhere inside an unknown member is not taken for that of a cell.
    enum class Level { Analyses, Analysis, Forecasts, Forecast, Cells, Cell, Ignored };
    enum class Member { Ignored, AnalysisTime, Forecasts, ForecastTime, CbObjects, TrackingId, Top, Stage, Geometry };
    /// A member of the file: not seen yet, seen with a value that is not what it must be, or read.
    enum class Field { Missing, Bad, Read };

    // What is read of the analysis, forecast and cell open; each is used again for the next,
    // emptied but with the room it had, so that a file of many small ones allocates little.
    struct Cell {
        Field trackingId = Field::Missing;
        Field top = Field::Missing;
        Field stage = Field::Missing;
        Field geometry = Field::Missing;
        NowcastPolygon polygon;
    };
    struct Forecast {
        std::size_t index = 0;
        Field time = Field::Missing;
        Field cells = Field::Missing;
        // Counts the elements of CbObjects whether or not they are objects, so that messages give
        // a cell's position in the file.
        std::size_t cellsRead = 0;
        NowcastForecast forecast;
    };
    struct Analysis {
        std::size_t index = 0;
        Field time = Field::Missing;
        Field forecasts = Field::Missing;
        std::size_t forecastsRead = 0;
        /// Why the first bad forecast is bad: "forecast 2 forecast_time".
        std::string badForecast;
        // Held back here until the analysis is complete: endAnalysis adds the cell counts to
        // mSkipped only when the analysis itself is good.
        std::size_t cellsRead = 0;
        std::size_t cellsSkipped = 0;
        std::string firstSkippedCell;
        NowcastAnalysis analysis;
    };

    static Field fieldOf(bool read) { return read ? Field::Read : Field::Bad; }

    // Needs an open level. scalar() and open() test for that first, and a key can only come inside
    // an object.
    Level top() const { return mLevels.back(); }

    /// The member whose value comes next, taken.
    Member takeMember() { return std::exchange(mMember, Member::Ignored); }

    void key(std::string_view name) {
        mMember = Member::Ignored;
        // A bad value counts as seen, so a good second member does not repair a bad first one.
        const auto first = [this](Field field, Member member) {
            // A second member of the same name is walked over.
            if (field == Field::Missing) {
                mMember = member;
            }
        };
        switch (top()) {
            case Level::Analysis:
                if (name == "analysis_time") {
                    first(mAnalysis.time, Member::AnalysisTime);
                } else if (name == "Forecasts") {
                    first(mAnalysis.forecasts, Member::Forecasts);
                }
                break;
            case Level::Forecast:
                if (name == "forecast_time") {
                    first(mForecast.time, Member::ForecastTime);
                } else if (name == "CbObjects") {
                    first(mForecast.cells, Member::CbObjects);
                }
                break;
            case Level::Cell:
                if (name == "tracking_id") {
                    first(mCell.trackingId, Member::TrackingId);
                } else if (name == "max_forecast_upper_boundary") {
                    first(mCell.top, Member::Top);
                } else if (name == "development_stage") {
                    first(mCell.stage, Member::Stage);
                } else if (name == "geometry") {
                    first(mCell.geometry, Member::Geometry);
                }
                break;
            default:
                break;
        }
    }

    /// A value that is no object and no array; text is set for a string.
    bool scalar(std::optional<std::string_view> text = std::nullopt) {
        // With no level open, this value is the root of the file. Returning false makes the reader
        // stop.
        if (mLevels.empty()) {
            mNotAnArray = true;
            return false;
        }
        switch (top()) {
            case Level::Analyses: analysisIsNoObject(); break;
            case Level::Forecasts: forecastIsNoObject(); break;
            case Level::Cells: cellIsNoObject(); break;
            case Level::Analysis:
            case Level::Forecast:
            case Level::Cell: memberValue(takeMember(), text); break;
            case Level::Ignored: break;
        }
        return true;
    }

    void memberValue(Member member, std::optional<std::string_view> text) {
        // Every member the file is read for holds a string.
        switch (member) {
            case Member::AnalysisTime:
                // Cut before the std::string is built, so that a long value is not copied whole. A
                // shorter one keeps its length and fails the length test in parseNowcastTime.
                if (const auto time = text ? parseNowcastTime(std::string(text->substr(0, kNowcastTimeChars)))
                                           : std::nullopt) {
                    mAnalysis.analysis.analysisTime = *time;
                    mAnalysis.time = Field::Read;
                } else {
                    mAnalysis.time = Field::Bad;
                }
                break;
            case Member::ForecastTime:
                if (const auto time = text ? parseInt32(*text) : std::nullopt) {
                    mForecast.forecast.forecastTime = *time;
                    mForecast.time = Field::Read;
                } else {
                    mForecast.time = Field::Bad;
                }
                break;
            case Member::TrackingId:
                // An id of exactly kNowcastMaxTrackingIdBytes bytes is read and one byte more
                // makes it bad; an empty id is accepted.
                mCell.trackingId = fieldOf(text && text->size() <= kNowcastMaxTrackingIdBytes);
                if (mCell.trackingId == Field::Read) {
                    mCell.polygon.trackingId = *text;
                }
                break;
            case Member::Top:
                if (const auto height = text ? topFromKilometres(*text) : std::nullopt) {
                    mCell.polygon.upperBoundary = *height;
                    mCell.top = Field::Read;
                } else {
                    mCell.top = Field::Bad;
                }
                break;
            case Member::Stage:
                if (const auto stage = text ? parseInt32(*text) : std::nullopt) {
                    mCell.polygon.developmentStage = *stage;
                    mCell.stage = Field::Read;
                } else {
                    mCell.stage = Field::Bad;
                }
                break;
            case Member::Geometry:
                mCell.geometry = fieldOf(text && readWktPolygon(*text, mCell.polygon.vertices));
                break;
            // Arrays for these two members are handled in levelOpened, so coming here means the
            // value was something else.
            case Member::Forecasts: mAnalysis.forecasts = Field::Bad; break;
            case Member::CbObjects: mForecast.cells = Field::Bad; break;
            case Member::Ignored: break;
        }
    }

    bool open(bool array) {
        // With a limit of 32, the 32nd nested level still opens and the 33rd stops the parse.
        // Ignored levels are on the stack too, so unknown members are bounded as well.
        if (mLevels.size() == kNowcastMaxDepth) {
            mTooDeep = true;
            return false;
        }
        if (mLevels.empty()) {
            mNotAnArray = !array;
            mLevels.push_back(Level::Analyses);
            return array;
        }
        // levelOpened runs before the push, so top() inside it is still the parent of the value
        // being opened.
        mLevels.push_back(levelOpened(array));
        return true;
    }

    /// The level an object or array opens where the parser is.
    Level levelOpened(bool array) {
        switch (top()) {
            case Level::Analyses:
                if (array) {
                    analysisIsNoObject();
                    return Level::Ignored;
                }
                startAnalysis();
                return Level::Analysis;
            case Level::Forecasts:
                if (array) {
                    forecastIsNoObject();
                    return Level::Ignored;
                }
                startForecast();
                return Level::Forecast;
            case Level::Cells:
                if (array) {
                    cellIsNoObject();
                    return Level::Ignored;
                }
                startCell();
                return Level::Cell;
            case Level::Analysis:
            case Level::Forecast:
            case Level::Cell:
                break;
            case Level::Ignored:
                return Level::Ignored;
        }
        // Here the value belongs to a key. Only the two arrays that lead further down get a level
        // of their own; any other object or array marks a wanted member as bad and has no effect
        // for an unknown one.
        const Member member = takeMember();
        if (array && member == Member::Forecasts) {
            // Read says only that the value is an array. An empty one passes, and the analysis is
            // then kept without forecasts.
            mAnalysis.forecasts = Field::Read;
            return Level::Forecasts;
        }
        if (array && member == Member::CbObjects) {
            mForecast.cells = Field::Read;
            return Level::Cells;
        }
        memberValue(member, std::nullopt);
        return Level::Ignored;
    }

    // Pops the level that the matching open() pushed. The record is complete only now, as JSON
    // members may come in any order, so the checks wait until the object closes.
    bool close() {
        const Level closed = mLevels.back();
        mLevels.pop_back();
        switch (closed) {
            case Level::Analysis: endAnalysis(); break;
            case Level::Forecast: endForecast(); break;
            case Level::Cell: endCell(); break;
            default: break;
        }
        return true;
    }

    void skipAnalysis(std::size_t index, const char* why) {
        ++mSkipped.analyses;
        if (mSkipped.first.empty()) {
            mSkipped.first = "analysis " + std::to_string(index) + " skipped, bad " + why;
        }
    }

    // Takes up an index as an object would, so the analyses after it keep their true position in
    // the messages. The reason is the one an object without members would get.
    void analysisIsNoObject() { skipAnalysis(mSkipped.analysesRead++, "analysis_time"); }

    // The record still holds what the last analysis left, or was moved from, so whatever is read
    // later has to be reset here.
    void startAnalysis() {
        mAnalysis.index = mSkipped.analysesRead++;
        mAnalysis.time = Field::Missing;
        mAnalysis.forecasts = Field::Missing;
        mAnalysis.forecastsRead = 0;
        mAnalysis.badForecast.clear();
        mAnalysis.cellsRead = 0;
        mAnalysis.cellsSkipped = 0;
        mAnalysis.firstSkippedCell.clear();
        mAnalysis.analysis.analysisTime = 0;
        mAnalysis.analysis.forecasts.clear();
    }

    void endAnalysis() {
        const char* why = nullptr;
        if (mAnalysis.time != Field::Read) {
            why = "analysis_time";
        } else if (mAnalysis.forecasts != Field::Read) {
            why = "Forecasts";
        } else if (!mAnalysis.badForecast.empty()) {
            why = mAnalysis.badForecast.c_str();
        }
        if (why != nullptr) {
            skipAnalysis(mAnalysis.index, why);
            return;
        }
        // Reached only by a good analysis: cells of a skipped one are left out of both counts.
        mSkipped.cbObjectsRead += mAnalysis.cellsRead;
        mSkipped.cbObjects += mAnalysis.cellsSkipped;
        if (mSkipped.first.empty()) {
            mSkipped.first = mAnalysis.firstSkippedCell;
        }
        // The first of a time counts, as it does among the files of a tile, and only the newest
        // that a tile keeps are kept.
        if (mAnalyses.try_emplace(mAnalysis.analysis.analysisTime, std::move(mAnalysis.analysis)).second &&
            mAnalyses.size() > kNowcastMaxAnalyses) {
            // The map is sorted by time, so its first entry is the oldest. When the analysis just
            // added is older than the others, it is the one that goes.
            mAnalyses.erase(mAnalyses.begin());
        }
    }

    // Opens and closes an empty forecast: it takes its place in the count, fails for want of a
    // forecast_time and so makes the whole analysis bad.
    void forecastIsNoObject() {
        startForecast();
        endForecast();
    }

    void startForecast() {
        mForecast.index = mAnalysis.forecastsRead++;
        mForecast.time = Field::Missing;
        mForecast.cells = Field::Missing;
        mForecast.cellsRead = 0;
        mForecast.forecast.forecastTime = 0;
        mForecast.forecast.cbObjects.clear();
    }

    /// Whether the cells of the forecast read go into the analysis.
    bool keepsCells() const {
        // The index starts at 0, so a limit of 13 keeps forecasts 0 to 12. After a bad forecast
        // nothing more is stored, because endAnalysis will skip the analysis anyway.
        return mAnalysis.badForecast.empty() && mForecast.index < kNowcastKeptForecasts;
    }

    void endForecast() {
        const char* why = nullptr;
        if (mForecast.time != Field::Read) {
            why = "forecast_time";
        } else if (mForecast.cells != Field::Read) {
            why = "CbObjects";
        }
        if (why != nullptr) {
            // Forecasts are found by their place: without this one, the later ones would move.
            if (mAnalysis.badForecast.empty()) {
                mAnalysis.badForecast = "forecast " + std::to_string(mForecast.index) + " " + why;
            }
        } else if (keepsCells()) {
            // The moved-from record is used again; startForecast clears it before the next
            // forecast.
            mAnalysis.analysis.forecasts.push_back(std::move(mForecast.forecast));
        }
    }

    void skipCell(const char* why) {
        // One step counts the cell and lets only the first build a message. countCell has already
        // counted this cell, hence the 1 taken off to get its index from 0.
        if (mAnalysis.cellsSkipped++ == 0) {
            mAnalysis.firstSkippedCell = "CB object " + std::to_string(mForecast.cellsRead - 1) + " of forecast " +
                                         std::to_string(mForecast.index) + " of analysis " +
                                         std::to_string(mAnalysis.index) + " skipped, bad " + why;
        }
    }

    void countCell() {
        ++mForecast.cellsRead;
        ++mAnalysis.cellsRead;
    }

    void cellIsNoObject() {
        countCell();
        skipCell("tracking_id");
    }

    void startCell() {
        countCell();
        mCell.trackingId = Field::Missing;
        mCell.top = Field::Missing;
        mCell.stage = Field::Missing;
        mCell.geometry = Field::Missing;
        mCell.polygon.trackingId.clear();
        mCell.polygon.upperBoundary = 0;
        mCell.polygon.developmentStage = 0;
        mCell.polygon.vertices.clear();
    }

    // The checks also run for forecasts that are not kept, so their bad cells are counted although
    // none of their cells is stored. The first failing test, in this order, names the reason.
    void endCell() {
        const char* why = nullptr;
        if (mCell.trackingId != Field::Read) {
            why = "tracking_id";
        } else if (mCell.top != Field::Read) {
            why = "max_forecast_upper_boundary";
        } else if (mCell.stage != Field::Read) {
            why = "development_stage";
        } else if (mCell.geometry != Field::Read) {
            why = "geometry";
        } else if (mForecast.forecast.cbObjects.size() == kNowcastMaxCbObjects) {
            why = "CbObjects, more than a forecast keeps";
        }
        if (why != nullptr) {
            skipCell(why);
        } else if (keepsCells()) {
            mForecast.forecast.cbObjects.push_back(std::move(mCell.polygon));
        }
    }

    std::map<std::int64_t, NowcastAnalysis>& mAnalyses;
    NowcastSkipped& mSkipped;
    // The open levels, innermost last; empty before the root opens and again once it has closed.
    std::vector<Level> mLevels;
    Member mMember = Member::Ignored;
    Analysis mAnalysis;
    Forecast mForecast;
    Cell mCell;
    bool mTooDeep = false;
    bool mNotAnArray = false;
};

}  // namespace

std::optional<std::int64_t> parseNowcastTime(const std::string& text) {
    // The length test must come first: the separators and digitsAt read positions up to 18 without
    // a check of their own.
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':') {
        return std::nullopt;
    }
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (!digitsAt(text, 0, 4, year) || !digitsAt(text, 5, 2, month) || !digitsAt(text, 8, 2, day) ||
        !digitsAt(text, 11, 2, hour) || !digitsAt(text, 14, 2, minute) || !digitsAt(text, 17, 2, second)) {
        return std::nullopt;
    }
    // Second 60, as in a leap second, is refused, and so is a year before 1970.
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    // The fields read, as the extended ISO reader would read them again.
    std::tm fields{};
    // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    return utcTmToTime(fields);
}

std::optional<std::int32_t> nowcastTopFromKilometres(const std::string& text) { return topFromKilometres(text); }

// Reads into a local list, so points gathered before a failure do not reach the caller.
std::optional<std::vector<LatLon>> parseWktPolygon(const std::string& text) {
    std::vector<LatLon> outline;
    if (!readWktPolygon(text, outline)) {
        return std::nullopt;
    }
    return outline;
}

// Takes text by value because the in-place parse writes the decoded strings over it. On false
// analyses is empty, though skipped may hold counts from before the error; on success error is
// left as it was. The path of an analysis is not filled in here.
bool readNowcastAnalyses(std::string text, std::vector<NowcastAnalysis>& analyses, std::string& error,
                         NowcastSkipped& skipped) {
    analyses.clear();
    skipped = NowcastSkipped{};
    std::map<std::int64_t, NowcastAnalysis> byTime;
    AnalysesHandler handler(byTime, skipped);
    rapidjson::Reader reader;
    // In place: the strings are handed over where they stand, not copied first, and the
    // parse is iterative, so that a deeply nested file does not exhaust the stack.
    rapidjson::InsituStringStream stream(text.data());
    reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseInsituFlag>(stream, handler);
    if (reader.HasParseError()) {
        const std::string offset = " at offset " + std::to_string(reader.GetErrorOffset());
        // The handler's own reasons are asked for first, since the parser's message for them would
        // say only that it was stopped.
        if (handler.tooDeep()) {
            error = "nested deeper than " + std::to_string(kNowcastMaxDepth) + " levels" + offset;
        } else if (handler.notAnArray()) {
            error = "the file is not an array of analyses";
        } else {
            error = rapidjson::GetParseError_En(reader.GetParseErrorCode()) + offset;
        }
        return false;
    }
    // Going through the map gives the analyses in ascending time. They are moved out, as byTime is
    // not used afterwards.
    analyses.reserve(byTime.size());
    for (auto& [time, analysis] : byTime) {
        analyses.push_back(std::move(analysis));
    }
    return true;
}
