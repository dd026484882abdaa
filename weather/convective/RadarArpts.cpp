/*
 * Reads small JSON files, each describing one aircraft report, and keeps the reports in a list for
 * display around a selected time. ProcessDataFile loads and parses a file, adds or replaces its
 * record and tells the observers; collectRecentFlights then hands out the reports shortly before
 * the selected time and removes old ones. The list is shared between these calls and is guarded by
 * mSignalMutex.
 */
#include "weather/convective/RadarArpts.h"

#include "framework/json/BoundedJson.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/time/DateTimeText.h"

#include <rapidjson/document.h>

#include <iomanip>
#include <locale>
#include <sstream>

namespace {

using zuz::modules::WXDM;
/// An aircraft file holds one short JSON record.
constexpr std::size_t kMaxAircraftFileBytes = 1024 * 1024;

// A whole number such as 47 is stored by rapidjson as an integer, for which IsDouble() is false,
// so both kinds are tried. A number in quotes is refused, and value is unchanged on false. The
// caller must pass an object, as FindMember requires one.
bool readDegrees(const rapidjson::Value& aircraft, const char* name, double& value) {
    const auto it = aircraft.FindMember(name);
    if (it == aircraft.MemberEnd()) {
        return false;
    }
    if (it->value.IsInt64()) {
        value = static_cast<double>(it->value.GetInt64());
        return true;
    }
    if (it->value.IsDouble()) {
        value = it->value.GetDouble();
        return true;
    }
    return false;
}

}  // namespace

// In the classic locale 90 becomes "90.000000"; another global locale may change the decimal sign
// or group the digits.
std::string doubleToFixedString(double value) {
    std::ostringstream text;
    text.imbue(std::locale());
    text << std::fixed << std::setprecision(6) << value;
    return text.str();
}

RadarArpts::RadarArpts(Zava::IWxDescriptorManager* descriptorManager) : TextData(descriptorManager, kSourceType) {}

// Both calls are made here because mAircraft, which ProcessDataFile changes, is already destroyed
// when the base class destructor runs.
RadarArpts::~RadarArpts() {
    disconnect();
    stopProcessing();
}

bool RadarArpts::parseAircraft(const std::string& text, TextProductInfo& record) {
    rapidjson::Document document;
    // A report nests two levels; one nested past the bound is refused as one that does not parse.
    if (!zuz::parseJson(text, document).ok()) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDM, "RadarArpts: rapidJson has parse error!");
        return false;
    }
    const rapidjson::Value* found = nullptr;
    if (document.IsObject()) {
        const auto member = document.FindMember("aircraft");
        if (member != document.MemberEnd() && member->value.IsObject()) {
            found = &member->value;
        }
    }
    if (found == nullptr) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDM, "RadarArpts: aircraft object is not found!");
        return false;
    }
    const rapidjson::Value& aircraft = *found;
    double latitude = 0.0;
    double longitude = 0.0;
    if (!readDegrees(aircraft, "lat", latitude)) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDM, "RadarArpts: aircraft object doesn't have lat!");
        return false;
    }
    if (!readDegrees(aircraft, "lon", longitude)) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDM, "RadarArpts: aircraft object doesn't have lon!");
        return false;
    }
    const auto heading = aircraft.FindMember("heading");
    // Only an integer passes: a heading of 90.5 is refused.
    if (heading == aircraft.MemberEnd() || !heading->value.IsInt()) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDM, "RadarArpts: aircraft object doesn't have heading!");
        return false;
    }
    const auto tail = aircraft.FindMember("tail");
    if (tail == aircraft.MemberEnd() || !tail->value.IsString()) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDM, "RadarArpts: aircraft object doesn't have tail!");
        return false;
    }
    const auto issueTime = aircraft.FindMember("issue_time");
    if (issueTime == aircraft.MemberEnd() || !issueTime->value.IsString()) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDM, "RadarArpts: aircraft object doesn't have issue_time!");
        return false;
    }
    // record is touched only after the checks above have passed, so a refused report leaves it as
    // it was.
    record = TextProductInfo{};
    record.time = parseIsoDateTime(std::string(issueTime->value.GetString(), issueTime->value.GetStringLength()),
                                   false);
    record.points.emplace_back(latitude, longitude);
    record.heading = static_cast<float>(heading->value.GetInt());
    record.caption.assign(tail->value.GetString(), tail->value.GetStringLength());
    record.body = "Heading: " + doubleToFixedString(heading->value.GetInt());
    return true;
}

void RadarArpts::ProcessDataFile(const std::string& path) {
    std::string content;
    if (!readStoredFile(path, "Aircraft", "RadarArpts: std::ifstream::good() is false for filename: ", content,
                        kMaxAircraftFileBytes)) {
        return;
    }
    // Taken after the file has been read, so that slow file access does not hold up the other
    // users of the list.
    std::unique_lock guard(mSignalMutex);
    TextProductInfo record;
    if (!parseAircraft(content, record)) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDM, "RadarArpts: error in parsing file: " << path << "!");
        return;
    }
    bool replaced = false;
    for (TextProductInfo& known : mAircraft) {
        // Reading the same report again replaces it in place, while the same tail with another
        // time gets a record of its own.
        if (known.caption == record.caption && known.time == record.time) {
            known = record;
            replaced = true;
            break;
        }
    }
    if (!replaced) {
        mAircraft.push_back(std::move(record));
    }
    // Released before the observers are told, since one that calls collectRecentFlights or size
    // needs the same mutex.
    guard.unlock();
    notifyObservers();
}

void RadarArpts::setTime(std::int64_t time) {
    mSelectedTime = time;
    notifyObservers();
}

void RadarArpts::collectRecentFlights(std::vector<TextProductInfo>& records) {
    const std::lock_guard guard(mSignalMutex);
    const std::int64_t selected = getSelectedTime();
    for (auto it = mAircraft.begin(); it != mAircraft.end();) {
        // Both ends are open: with 10000 selected, times 9701 to 9999 are handed out. With 20000
        // selected, 9199 is erased and 9200 stays. Reports at or after the selected time are kept
        // for a later selection, but erased ones do not return when the time is set back.
        if (selected - kRecentSeconds < it->time && it->time < selected) {
            records.push_back(*it);
        } else if (selected - it->time > kKeepSeconds) {
            // erase returns the next entry, so the step at the end of the loop must be passed over
            // or a report would be missed.
            it = mAircraft.erase(it);
            continue;
        }
        ++it;
    }
}

// Counts the reports stored, including old ones that the next collectRecentFlights will remove.
std::size_t RadarArpts::size() {
    const std::lock_guard guard(mSignalMutex);
    return mAircraft.size();
}
