#include "weather/convective/NowcastReader.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/time/DateTimeText.h"

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

using zuz::modules::WXDM;

using JsonValue = rapidjson::Value;

const JsonValue* member(const JsonValue& object, const char* name) {
    if (!object.IsObject()) {
        return nullptr;
    }
    const auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

std::optional<std::string> stringMember(const JsonValue& object, const char* name) {
    const JsonValue* value = member(object, name);
    if (value == nullptr || !value->IsString()) {
        return std::nullopt;
    }
    return std::string(value->GetString(), value->GetStringLength());
}

std::optional<std::int32_t> parseInt32(const std::string& text) {
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> parseDouble(const char*& cursor, const char* end) {
    double value = 0.0;
    const auto [stop, error] = std::from_chars(cursor, end, value);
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

bool expect(const char*& cursor, const char* end, char wanted) {
    skipBlanks(cursor, end);
    if (cursor == end || *cursor != wanted) {
        return false;
    }
    ++cursor;
    return true;
}

std::optional<NowcastPolygon> readCbObject(const JsonValue& object, std::string& why) {
    NowcastPolygon polygon;
    const auto trackingId = stringMember(object, "tracking_id");
    if (!trackingId) {
        why = "tracking_id";
        return std::nullopt;
    }
    polygon.trackingId = *trackingId;
    const auto topText = stringMember(object, "max_forecast_upper_boundary");
    const auto top = topText ? nowcastTopFromKilometres(*topText) : std::nullopt;
    if (!top) {
        why = "max_forecast_upper_boundary";
        return std::nullopt;
    }
    polygon.upperBoundary = *top;
    const auto stageText = stringMember(object, "development_stage");
    const auto stage = stageText ? parseInt32(*stageText) : std::nullopt;
    if (!stage) {
        why = "development_stage";
        return std::nullopt;
    }
    polygon.developmentStage = *stage;
    const auto geometry = stringMember(object, "geometry");
    auto outline = geometry ? parseWktPolygon(*geometry) : std::nullopt;
    if (!outline) {
        why = "geometry";
        return std::nullopt;
    }
    polygon.vertices = std::move(*outline);
    return polygon;
}

std::optional<NowcastForecast> readForecast(const JsonValue& object, std::string& why) {
    NowcastForecast forecast;
    const auto timeText = stringMember(object, "forecast_time");
    const auto time = timeText ? parseInt32(*timeText) : std::nullopt;
    if (!time) {
        why = "forecast_time";
        return std::nullopt;
    }
    forecast.forecastTime = *time;
    const JsonValue* objects = member(object, "CbObjects");
    if (objects == nullptr || !objects->IsArray()) {
        why = "CbObjects";
        return std::nullopt;
    }
    for (rapidjson::SizeType i = 0; i < objects->Size(); ++i) {
        std::string bad;
        auto polygon = readCbObject((*objects)[i], bad);
        if (!polygon) {
            ZUZ_LOG(zuz::LOG_WARN, WXDM, "Nowcast: CB object " << i << " skipped, bad " << bad);
            continue;
        }
        forecast.cbObjects.push_back(std::move(*polygon));
    }
    return forecast;
}

std::optional<NowcastAnalysis> readAnalysis(const JsonValue& object, std::string& why) {
    NowcastAnalysis analysis;
    const auto timeText = stringMember(object, "analysis_time");
    const auto time = timeText ? parseNowcastTime(*timeText) : std::nullopt;
    if (!time) {
        why = "analysis_time";
        return std::nullopt;
    }
    analysis.analysisTime = *time;
    const JsonValue* forecasts = member(object, "Forecasts");
    if (forecasts == nullptr || !forecasts->IsArray()) {
        why = "Forecasts";
        return std::nullopt;
    }
    for (rapidjson::SizeType i = 0; i < forecasts->Size(); ++i) {
        auto forecast = readForecast((*forecasts)[i], why);
        if (!forecast) {
            why = "forecast " + std::to_string(i) + " " + why;
            return std::nullopt;
        }
        analysis.forecasts.push_back(std::move(*forecast));
    }
    return analysis;
}

bool digitsAt(const std::string& text, std::size_t from, std::size_t count, int& value) {
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
        if (std::isdigit(static_cast<unsigned char>(text[i])) == 0) {
            return false;
        }
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

std::optional<std::int64_t> parseNowcastTime(const std::string& text) {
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
    if (year < 1970 || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59) {
        return std::nullopt;
    }
    return parseIsoDateTime(text.substr(0, 19), true);
}

std::optional<std::int32_t> nowcastTopFromKilometres(const std::string& text) {
    const char* cursor = text.data();
    const char* end = cursor + text.size();
    const auto kilometres = parseDouble(cursor, end);
    if (!kilometres || cursor != end) {
        return std::nullopt;
    }
    const double hundredsOfFeet = std::trunc(*kilometres * 3.28084 * 10.0);
    if (hundredsOfFeet < std::numeric_limits<std::int32_t>::min() ||
        hundredsOfFeet > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(hundredsOfFeet);
}

std::optional<std::vector<LatLon>> parseWktPolygon(const std::string& text) {
    static constexpr char kWord[] = "POLYGON";
    const char* cursor = text.data();
    const char* end = cursor + text.size();
    skipBlanks(cursor, end);
    if (text.compare(static_cast<std::size_t>(cursor - text.data()), sizeof(kWord) - 1, kWord) != 0) {
        return std::nullopt;
    }
    cursor += sizeof(kWord) - 1;
    if (!expect(cursor, end, '(') || !expect(cursor, end, '(')) {
        return std::nullopt;
    }
    std::vector<LatLon> outline;
    for (;;) {
        skipBlanks(cursor, end);
        const auto latitude = parseDouble(cursor, end);
        if (!latitude || cursor == end || *cursor != ' ') {
            return std::nullopt;
        }
        skipBlanks(cursor, end);
        const auto longitude = parseDouble(cursor, end);
        if (!longitude) {
            return std::nullopt;
        }
        outline.emplace_back(*latitude, *longitude);
        skipBlanks(cursor, end);
        if (cursor != end && *cursor == ',') {
            ++cursor;
            continue;
        }
        break;
    }
    // Only the outer ring is drawn; holes that may follow it are ignored.
    if (!expect(cursor, end, ')')) {
        return std::nullopt;
    }
    return outline;
}

bool readNowcastAnalyses(const std::string& text, std::vector<NowcastAnalysis>& analyses, std::string& error) {
    analyses.clear();
    rapidjson::Document document;
    // Iterative parsing: a deeply nested file must not exhaust the stack.
    document.Parse<rapidjson::kParseIterativeFlag>(text.data(), text.size());
    if (document.HasParseError()) {
        error = std::string(rapidjson::GetParseError_En(document.GetParseError())) + " at offset " +
                std::to_string(document.GetErrorOffset());
        return false;
    }
    if (!document.IsArray()) {
        error = "the file is not an array of analyses";
        return false;
    }
    for (rapidjson::SizeType i = 0; i < document.Size(); ++i) {
        std::string why;
        auto analysis = readAnalysis(document[i], why);
        if (!analysis) {
            ZUZ_LOG(zuz::LOG_WARN, WXDM, "Nowcast: analysis " << i << " skipped, bad " << why);
            continue;
        }
        analyses.push_back(std::move(*analysis));
    }
    return true;
}
