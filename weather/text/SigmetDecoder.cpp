/*
 * Reads the text of one SIGMET into a TextProductInfo and answers questions about such texts.
 * processSigmetString() takes the text line by line: end of validity, point count, the points,
 * then the body, from which the title, trailer, header and phenomenon are derived.
 * startsWithTimestamp() works earlier, on the raw pieces of a file, to tell where a SIGMET begins;
 * warnsOfNothing() and validityStart() work later, on an info that has been filled. The phenomenon
 * is sought by whole words from the SigmetTables, whose row order settles ties.
 */
#include "weather/text/SigmetDecoder.h"

#include "framework/time/CurrentTime.h"
#include "framework/time/DateTimeText.h"
#include "framework/text/LeadingNumber.h"
#include "weather/text/SigmetTables.h"

namespace {

/// Blanks, control characters and (read as signed bytes) everything above 127 separate words.
bool isSeparator(char c) { return static_cast<signed char>(c) <= 32; }

/// The lines of a text as std::getline gives them, without a stream for each SIGMET.
class TextLines {
public:
    // Only a reference is kept, so the text must outlive this object.
    explicit TextLines(const std::string& text) : mText(text) {}

    /// The next line without its end; false after the last.
    bool next(std::string& line) {
        if (mAt >= mText.size()) {
            line.clear();
            return false;
        }
        const std::size_t end = mText.find('\n', mAt);
        const std::size_t length = end == std::string::npos ? mText.size() - mAt : end - mAt;
        line.assign(mText, mAt, length);
        // Steps over the line end. A last line without one leaves mAt one past the size, and a
        // text that ends in a line end leaves it at the size: either way no extra empty line
        // follows.
        mAt += length + 1;
        return true;
    }

private:
    const std::string& mText;
    std::size_t mAt = 0;
};

}  // namespace

// Finds a word, which may itself hold blanks, only where separators or the ends of the text
// enclose it. In "NOVA VA" the word "VA" is passed over at 2, as an O stands before it, and
// matched at 5. The end is left unset when the word closes the text, so callers must test it
// before using it as an index.
std::optional<SigmetDecoder::WordMatch> SigmetDecoder::findWord(const std::string& text, std::size_t start,
                                                                 std::string_view word) {
    if (word.empty()) {
        return std::nullopt;
    }
    std::size_t position = start;
    while (position < text.size()) {
        const std::size_t found = text.find(word, position);
        if (found == std::string::npos) {
            return std::nullopt;
        }
        const std::size_t after = found + word.size();
        const bool startsWord = found == 0 || isSeparator(text[found - 1]);
        const bool endsWord = after >= text.size() || isSeparator(text[after]);
        if (startsWord && endsWord) {
            WordMatch match{found, std::nullopt};
            if (after < text.size()) {
                match.end = after;
            }
            return match;
        }
        position = found + 1;
    }
    return std::nullopt;
}

// The first keyword in table order that fits decides, not the first in the text. The result is an
// offset from which to search on; 0 means that no area was found.
std::size_t SigmetDecoder::findAreaEnd(const std::string& text) {
    for (const SigmetAreaKeyword& area : SigmetAreaKeywords) {
        const std::optional<WordMatch> match = findWord(text, 0, area.keyword);
        if (!match) {
            continue;
        }
        if (!area.endsAtLineEnd) {
            return match->end.value_or(text.size());
        }
        // A keyword whose line has no end does not count, and the next row is tried.
        if (match->end) {
            const std::size_t lineEnd = text.find('\n', *match->end);
            if (lineEnd != std::string::npos) {
                return lineEnd;
            }
        }
    }
    return 0;
}

SigmetDecoder::Phenomenon SigmetDecoder::findPhenomenon(const std::string& text) {
    const auto search = [&text](std::size_t from) -> const SigmetPhenomenon* {
        const SigmetPhenomenon* kept = nullptr;
        std::size_t keptStart = 0;
        for (const SigmetPhenomenon& row : SigmetPhenomena) {
            const std::optional<WordMatch> match = findWord(text, from, row.code);
            // At the same place the earlier row wins ("VA ERUPTION" before "VA").
            if (match && (kept == nullptr || match->start < keptStart)) {
                kept = &row;
                keptStart = match->start;
            }
        }
        return kept;
    };
    // The search starts behind the area, so that words within its description are not taken for
    // the phenomenon while a code follows it.
    const std::size_t areaEnd = findAreaEnd(text);
    const SigmetPhenomenon* found = search(areaEnd);
    // Nothing behind the area: the whole text is searched. With an area end of 0 that has already
    // been done.
    if (found == nullptr && areaEnd != 0) {
        found = search(0);
    }
    if (found == nullptr) {
        return {kGenericSigmetSymbol, "SIGMET"};
    }
    return {found->symbolId, std::string(found->code)};
}

std::string SigmetDecoder::extractHeader(const std::string& body) {
    // At 0 there is nothing in front, and valid - 1 would wrap round. Otherwise the one character
    // before "VALID" is dropped as well: "ABC 1 VALID" has it at 6 and gives the five characters
    // "ABC 1".
    const std::size_t valid = body.find("VALID");
    if (valid == std::string::npos || valid == 0) {
        return {};
    }
    return body.substr(0, valid - 1);
}

bool SigmetDecoder::startsWithTimestamp(const std::string& piece) {
    std::int64_t time = 0;
    // Exactly ten digits with something behind them: eleven digits fail, and so does a piece that
    // is nothing but ten digits. Sigmet::ProcessDataFile() joins a piece that fails here to the
    // SIGMET before it.
    return piece.find_first_not_of("0123456789") == 10 && parseTimestamp10(piece.substr(0, 10), time);
}

bool SigmetDecoder::declaresNone(const std::string& body) {
    constexpr std::string_view kSigmet = "SIGMET";
    constexpr std::string_view kNone = "NONE";
    for (std::size_t found = body.find(kSigmet); found != std::string::npos;
         found = body.find(kSigmet, found + 1)) {
        std::size_t position = found + kSigmet.size();
        while (position < body.size() && (body[position] == '.' || body[position] == ' ')) {
            ++position;
        }
        const std::size_t after = position + kNone.size();
        // position never exceeds the size, so compare() cannot throw, and a rest shorter than
        // "NONE" is simply unequal. The test behind the word keeps a longer one such as
        // "NONETHELESS" from counting.
        if (body.compare(position, kNone.size(), kNone) == 0 && (after == body.size() || isSeparator(body[after]))) {
            return true;
        }
    }
    return false;
}

bool SigmetDecoder::warnsOfNothing(const TextProductInfo& info) {
    // The generic symbol alone is not enough: a SIGMET with points but no known phenomenon is
    // still a warning.
    const bool noPhenomenon = info.symbolIds.empty() || info.symbolIds.front() == kGenericSigmetSymbol;
    return declaresNone(info.body) || (noPhenomenon && info.points.empty());
}

std::optional<std::int64_t> SigmetDecoder::validityStart(const TextProductInfo& info) {
    constexpr std::string_view kValid = "VALID";
    for (std::optional<WordMatch> valid = findWord(info.body, 0, kValid); valid && valid->end;
         valid = findWord(info.body, *valid->end, kValid)) {
        const std::size_t digits = *valid->end + 1;
        // Wants six digits and a slash one character behind "VALID", as in "VALID 302200/010200";
        // otherwise the next "VALID" is tried. This also makes sure that the conversions below see
        // digits only.
        if (digits + 7 > info.body.size() || info.body[digits + 6] != '/' ||
            info.body.find_first_not_of("0123456789", digits) != digits + 6) {
            continue;
        }
        // The text gives only day, hour and minute; month and year are borrowed from info.time,
        // the end of validity.
        const auto number = [&](std::size_t at) { return std::stoi(info.body.substr(digits + at, 2)); };
        std::tm fields{};
        if (utcTimeToTm(info.time, fields) == nullptr) {
            return std::nullopt;
        }
        fields.tm_mday = number(0);
        fields.tm_hour = number(2);
        fields.tm_min = number(4);
        fields.tm_sec = 0;
        std::int64_t start = utcTmToTime(fields);
        // A start cannot lie after the end. With an end on 1 May, "302200" first becomes 30 May
        // 22:00, which is later, and then 30 April 22:00. For January this relies on utcTmToTime()
        // carrying month -1 into the year before.
        if (start > info.time) {
            // Valid from the end of the month before.
            fields.tm_mon -= 1;
            start = utcTmToTime(fields);
        }
        return start;
    }
    return std::nullopt;
}

// False with failure untouched means a SIGMET without a readable time or an expired one, which
// Sigmet::ProcessDataFile() skips without counting it as malformed. info must arrive fresh, as
// points, title, body and symbols are appended, and after a refusal it may be partly filled.
bool SigmetDecoder::processSigmetString(const std::string& text, TextProductInfo& info, std::string* failure) const {
    // A malformed SIGMET is told apart without an exception: a file of them must not cost an
    // unwinding for each.
    const auto refuse = [failure](const char* why) {
        if (failure != nullptr) {
            *failure = why;
        }
        return false;
    };
    TextLines lines(text);
    std::string line;
    lines.next(line);
    std::int64_t validTo = 0;
    if (parseTimestamp10(line, validTo)) {
        info.time = validTo;
        // Day, hour and minute of the end: "2405010600" gives "010600". An empty text below
        // therefore stands for a time that could not be read.
        info.validityText = line.substr(4, 6);
    }
    const bool expired = !mKeepExpired && currentTime() > info.time;
    if (info.validityText.empty() || expired) {
        return false;
    }

    if (!lines.next(line)) {
        return refuse("no point count");
    }
    int count = 0;
    if (readLeadingInt(line, count) != LeadingNumber::Read) {
        return refuse("the point count is no number");
    }
    std::string number;
    // A count of zero or less reads no point lines, and the SIGMET is kept without an area.
    for (int i = 0; i < count; ++i) {
        if (!lines.next(line)) {
            return refuse("too few point lines");
        }
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos) {
            return refuse("point line without a blank");
        }
        double longitude = 0.0;
        double latitude = 0.0;
        number.assign(line, 0, blank);
        if (readLeadingDouble(number, longitude) != LeadingNumber::Read) {
            return refuse("a longitude that is no number");
        }
        number.assign(line, blank + 1);
        if (readLeadingDouble(number, latitude) != LeadingNumber::Read) {
            return refuse("a latitude that is no number");
        }
        // The line has longitude first, the point takes latitude first: "-75.5 40.25" is stored as
        // 40.25, -75.5.
        info.points.emplace_back(latitude, longitude);
    }

    std::string lastLine;
    bool first = true;
    // The title is the first line without its first word. The body keeps that line whole and
    // closes each line with a line end, even a last one that had none.
    while (lines.next(line)) {
        if (first) {
            const std::size_t blank = line.find(' ');
            info.title += blank == std::string::npos ? line : line.substr(blank + 1);
            first = false;
        }
        info.body += line;
        info.body += '\n';
        if (!line.empty()) {
            lastLine = line;
        }
    }

    // Splits what follows the last dot of the last line that is not empty at its first dash:
    // "TOPS.12-34-5" gives "12" and "34-5". Without a dot or a dash the trailer fields are left
    // alone.
    const std::size_t dot = lastLine.rfind('.');
    if (dot != std::string::npos) {
        const std::string tail = lastLine.substr(dot + 1);
        const std::size_t dash = tail.find('-');
        if (dash != std::string::npos) {
            info.trailerFirst = tail.substr(0, dash);
            info.trailerSecond = tail.substr(dash + 1);
        }
    }
    // Needs the complete body. Sigmet orders its stored SIGMETs by this header.
    info.header = extractHeader(info.body);
    // The outlook of a bulletin that declares none ("TS ARE NOT EXPD") names no phenomenon.
    const Phenomenon phenomenon =
        declaresNone(info.body) ? Phenomenon{kGenericSigmetSymbol, "SIGMET"} : findPhenomenon(info.body);
    info.caption = phenomenon.code;
    info.symbolIds.push_back(phenomenon.symbolId);
    return true;
}
