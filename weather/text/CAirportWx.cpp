/*
 * Keeps recent METARs and the latest TAF and D-ATIS of airports, read from stored text files, and
 * hands out copies of them. The descriptor manager's callbacks lead to OnNewData, which passes the
 * paths from takeNew to onTileFile. ProcessDataFile splits one file into records at '#', decodes
 * them and puts the results into mAirports; CheckExpiry later clears or marks what has aged. Both
 * of these writers take mUpdateMutex first and mMutex second, while the readers take mMutex alone.
 * Observers are called under the name of the kind and under kAllAirportWx.
 */
#include "weather/text/CAirportWx.h"

#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "framework/logger/PrintableExcerpt.h"
#include "framework/time/CurrentTime.h"
#include "weather/store/IWxDescriptorManager.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <sstream>
#include <unordered_map>
#include <vector>

namespace {

using zuz::modules::WXDM;
constexpr std::int32_t kAirportWxProductId = 5;
/// Records this short hold no report.
constexpr std::size_t kShortestRecord = 16;
/// The record time and its separator in front of the report text.
constexpr std::size_t kReportTextStart = 11;

}  // namespace

// The download names serve twice: as the names registered with the descriptor manager and as the
// names observers of a single kind are kept under. Without a manager no callback is registered.
CAirportWx::CAirportWx(Zava::IWxDescriptorManager* descriptorManager)
    : TextData(descriptorManager, kNoSource),
      mKindNames{{MetarDecoder::kMetar, WxProductCatalogue::getDownloadName(3)},
                 {MetarDecoder::kTaf, WxProductCatalogue::getDownloadName(7)},
                 {MetarDecoder::kDatis, WxProductCatalogue::getDownloadName(1)}} {
    if (mDescriptorManager != nullptr) {
        mDescriptorManager->registerCallback(mKindNames[MetarDecoder::kMetar],
                                             Zava::CallbackBinding{this, &CAirportWx::onMetarData});
        mDescriptorManager->registerCallback(mKindNames[MetarDecoder::kTaf],
                                             Zava::CallbackBinding{this, &CAirportWx::onTafData});
        mDescriptorManager->registerCallback(mKindNames[MetarDecoder::kDatis],
                                             Zava::CallbackBinding{this, &CAirportWx::onDatisData});
    }
}

CAirportWx::~CAirportWx() {
    // Both calls are made here because the base class destructor runs only after the members of
    // this class are gone.
    disconnect();
    stopProcessing();
}

// The pointer is the `this` bound in the constructor, so the cast must name the same class that
// was bound there.
void CAirportWx::onMetarData(void* product) { static_cast<CAirportWx*>(product)->OnNewData(MetarDecoder::kMetar); }
void CAirportWx::onTafData(void* product) { static_cast<CAirportWx*>(product)->OnNewData(MetarDecoder::kTaf); }
void CAirportWx::onDatisData(void* product) { static_cast<CAirportWx*>(product)->OnNewData(MetarDecoder::kDatis); }

std::int32_t CAirportWx::getProductId() const { return kAirportWxProductId; }

std::int64_t CAirportWx::getIssueTime(std::int64_t /*referenceTime*/, std::int64_t /*frameTime*/) {
    if (mDescriptorManager == nullptr) {
        return 0;
    }
    const std::int64_t now = currentTime();
    // Only the first entry of mKindNames is asked about, and the current time stands in for both
    // ignored arguments.
    return mDescriptorManager->getIssueTime(mKindNames.begin()->second, now, now);
}

// The descriptor keys airport reports by the window they were asked for, two hours back: the
// newest METAR drawn tells how recent they are.
std::int64_t CAirportWx::getCurrentIssueTime() {
    const std::int64_t now = currentTime();
    std::int64_t newest = 0;
    {
        const std::lock_guard guard(mMutex);
        for (const auto& [icao, record] : mAirports) {
            // The list runs from newest to oldest, so the first METAR not ahead of the clock is
            // the airport's newest usable one. With now at 1000 and times 1200, 900 and 600, the
            // 900 counts and the search stops.
            for (const MetarReport& metar : record.metars) {
                if (metar.time <= now) {
                    newest = std::max(newest, metar.time);
                    break;
                }
            }
        }
    }
    // With no usable METAR the base class answers, after mMutex has been given back.
    return newest != 0 ? newest : TextData::getCurrentIssueTime();
}

void CAirportWx::addObserver(const Zava::CallbackBinding& observer) {
    mObservers.registerCallback(kAllAirportWx, observer);
}

// A kind without a name is ignored silently: the observer is not registered and the caller is not
// told.
void CAirportWx::AddKindObserver(int kind, const Zava::CallbackBinding& observer) {
    const auto found = mKindNames.find(kind);
    if (found != mKindNames.end()) {
        mObservers.registerCallback(found->second, observer);
    }
}

std::string CAirportWx::kindName(int kind) const {
    const auto found = mKindNames.find(kind);
    return found == mKindNames.end() ? std::string() : found->second;
}

// ProcessDataFile is given only a path, so the kind is worked out from it. The whole path is
// searched, folders included; "tafs_" wins over "datis", and a path with neither counts as METAR.
int CAirportWx::kindOfPath(const std::string& path) {
    if (path.find("tafs_") != std::string::npos) {
        return MetarDecoder::kTaf;
    }
    if (path.find("datis") != std::string::npos) {
        return MetarDecoder::kDatis;
    }
    return MetarDecoder::kMetar;
}

void CAirportWx::ProcessDataFile(const std::string& path) {
    std::string text;
    if (!readStoredFile(path, "Airport weather", "CAirportWx: std::ifstream::fail() is true for filename: ", text)) {
        return;
    }
    std::istringstream file(std::move(text));
    const int kind = kindOfPath(path);
    std::string piece;
    // The text in front of the first '#' is no record.
    std::getline(file, piece, '#');
    // A file may hold any number of bad records: they are counted, the first one is shown,
    // and the log is written once the lock is given back.
    std::size_t records = 0;
    std::size_t refused = 0;
    std::string firstRefused;
    std::string whyFirstRefused;
    std::size_t beyondBound = 0;
    std::string firstBeyondBound;
    // Only a file and the expiry check change the airports, each holding the update lock.
    // Holding it, a file reads the stored airports without the lock the map and the screens
    // read through, makes its changes on copies of the airports it names, and takes that lock
    // only to put them in.
    const std::lock_guard updating(mUpdateMutex);
    // Keyed by the address of the stored record. Map nodes do not move, so the address holds until
    // the copies are put back below.
    std::unordered_map<AirportWxRecord*, AirportWxRecord> changed;
    std::map<std::string, AirportWxRecord> added;
    // A stop request ends the reading early, but the records decoded until then are still put in.
    while (!stopRequested() && std::getline(file, piece, '#')) {
        // This also keeps the substr below in range: the shortest piece let through has 17
        // characters, which leaves 6 of report text after the first 11.
        if (piece.size() <= kShortestRecord) {
            continue;
        }
        ++records;
        MetarReport report;
        report.reportText = piece.substr(kReportTextStart);
        std::optional<MetarDecoder::Refusal> refusal;
        const auto [icao, timeRead] = mDecoder.decode(piece, kind, report, refusal);
        if (refusal) {
            if (refused++ == 0) {
                firstRefused = printableExcerpt(piece);
                whyFirstRefused = printableExcerpt(refusal->what);
            }
            continue;
        }
        // A report that is not stored makes no airport either: an airport costs its record
        // for the whole run.
        if (!timeRead) {
            continue;
        }
        // Airports new in this file count too. None of them is in mAirports, so the sum is exactly
        // the size the map will have after the merge.
        const bool full = mAirports.size() + added.size() >= kMaxAirports;
        // A flag per hash slot. A clear flag proves that the airport is not kept; a set one may
        // belong to another airport with the same slot, so the look-ups below still decide.
        const std::size_t known = std::hash<std::string>{}(icao) % mKnownAirports.size();
        if (full && !mKnownAirports[known]) {
            // Not kept, and no room: turned away without a look-up.
            if (beyondBound++ == 0) {
                firstBeyondBound = printableExcerpt(icao);
            }
            continue;
        }
        AirportWxRecord* record = nullptr;
        if (const auto stored = mAirports.find(icao); stored != mAirports.end()) {
            // The stored record is copied only the first time the file names this airport; later
            // records of the file find that copy and add to it.
            record = &changed.try_emplace(&stored->second, stored->second).first->second;
        } else if (const auto fresh = added.find(icao); fresh != added.end()) {
            record = &fresh->second;
        } else if (full) {
            // Reached when the store is full and the flag was set by another airport sharing the
            // slot.
            if (beyondBound++ == 0) {
                firstBeyondBound = printableExcerpt(icao);
            }
            continue;
        } else {
            record = &added.try_emplace(icao).first->second;
            record->icao = icao;
            // Set along with the new airport: without it, later reports for this airport would be
            // turned away once the store is full.
            mKnownAirports[known] = true;
        }
        storeReport(*record, kind, report);
    }
    fileDecoded();
    {
        const std::lock_guard guard(mMutex);
        for (auto& [stored, copy] : changed) {
            *stored = std::move(copy);
        }
        // merge leaves behind keys that the map already has, but there are none: an airport enters
        // `added` only after the look-up in mAirports failed.
        mAirports.merge(added);
    }
    if (refused > 0) {
        ZUZ_LOG(zuz::LOG_ERROR, WXDM,
                "Incorrect metarfile: " << path << "\n"
                                        << whyFirstRefused << "\n"
                                        << "Skipped " << refused << " of " << records << " records, the first: "
                                        << firstRefused);
    }
    if (beyondBound > 0) {
        ZUZ_LOG(zuz::LOG_WARN, WXDM,
                "CAirportWx: " << path << ": " << beyondBound << " reports of airports beyond the " << kMaxAirports
                               << " kept not stored, the first of \"" << firstBeyondBound << "\"");
    }
    // mMutex is free again here, so an observer can read the new reports through GetMetarInfo or
    // GetAirportWx. mUpdateMutex stays held until the function returns. The calls are made even if
    // no record of the file was stored.
    mObservers.call(kAllAirportWx);
    mObservers.call(kindName(kind));
}

// TAF and D-ATIS keep one report each, replaced only by a strictly later one: with 600 stored,
// another 600 is ignored and 660 replaces it. A kind that is neither METAR nor TAF is stored as
// D-ATIS.
void CAirportWx::storeReport(AirportWxRecord& record, int kind, const MetarReport& report) {
    if (kind == MetarDecoder::kMetar) {
        addMetar(record, report);
    } else if (kind == MetarDecoder::kTaf) {
        if (report.time > record.taf.time) {
            record.taf = report;
        }
    } else if (report.time > record.datis.time) {
        record.datis = report;
    }
}

// Keeps at most three METARs, newest first, an order GetMetarInfo and getCurrentIssueTime rely on.
// With 900, 600 and 300 stored, a report of 700 goes in before 600, and the trimming at the end
// drops 300.
void CAirportWx::addMetar(AirportWxRecord& record, const MetarReport& report) {
    constexpr std::size_t kKept = 3;
    std::list<MetarReport>& metars = record.metars;
    bool placed = false;
    for (auto stored = metars.begin(); stored != metars.end(); ++stored) {
        if (report.time > stored->time) {
            metars.insert(stored, report);
            placed = true;
            break;
        }
        if (report.time == stored->time) {
            if (report.reportText == stored->reportText) {
                return;  // the same report delivered again
            }
            // Same time but other text: the later arrival goes in front, so readers meet it first.
            metars.insert(stored, report);
            placed = true;
            break;
        }
    }
    // A report older than all those stored is added only while there is room; with three stored it
    // is dropped.
    if (!placed && metars.size() < kKept) {
        metars.push_back(report);
    }
    while (metars.size() > kKept) {
        metars.pop_back();
    }
}

// Gives the front METAR even when it is outdated, with the flag passed on. On false, info is left
// untouched.
bool CAirportWx::GetMetarInfo(const std::string& icao, MetarInfo& info) {
    const std::lock_guard guard(mMutex);
    const auto found = mAirports.find(icao);
    if (found == mAirports.end() || found->second.metars.empty()) {
        return false;
    }
    const MetarReport& newest = found->second.metars.front();
    info.special = newest.special;
    info.valid = newest.valid;
    info.outdated = newest.outdated;
    info.windDirection = newest.windDirection;
    info.windSpeed = newest.windSpeed;
    info.icao = found->second.icao;
    info.cloudCover = newest.cloudCover;
    info.flightCategory = newest.flightCategory;
    return true;
}

bool CAirportWx::GetAirportWx(const std::string& icao, AirportWxRecord& record) {
    const std::lock_guard guard(mMutex);
    const auto found = mAirports.find(icao);
    if (found == mAirports.end()) {
        return false;
    }
    // The whole record is copied under the lock, so the caller's copy is unaffected by later files
    // or expiry checks.
    record = found->second;
    return true;
}

void CAirportWx::CheckExpiry() {
    const std::int64_t now = currentTime();
    bool metarsChanged = false;
    bool tafsChanged = false;
    bool datisChanged = false;
    {
        // Without the update lock, a file being processed could put back a copy taken before this
        // check and undo its changes.
        const std::lock_guard updating(mUpdateMutex);
        const std::lock_guard guard(mMutex);
        for (auto& [icao, record] : mAirports) {
            // The comparison is strict, so a TAF is still kept at the very second validTo names.
            // Expired TAFs and D-ATIS are cleared, but the airport's entry stays.
            if (record.taf.validTo > 0 && now > record.taf.validTo) {
                record.taf = MetarReport();
                tafsChanged = true;
            }
            if (record.datis.time > 0 && now > record.datis.time + kDatisExpiresAfter) {
                record.datis = MetarReport();
                datisChanged = true;
            }
            for (MetarReport& metar : record.metars) {
                // METARs are only marked, not removed. Testing the flag first means that one
                // already marked does not cause another round of observer calls.
                if (!metar.outdated && metar.time > 0 && now > metar.time + kMetarOutdatedAfter) {
                    metar.outdated = true;
                    metarsChanged = true;
                }
            }
        }
    }
    // Observers are called after both locks are released, and only for the kinds that changed.
    if (metarsChanged) {
        mObservers.call(kindName(MetarDecoder::kMetar));
    }
    if (tafsChanged) {
        mObservers.call(kindName(MetarDecoder::kTaf));
    }
    if (datisChanged) {
        mObservers.call(kindName(MetarDecoder::kDatis));
    }
    if (metarsChanged || tafsChanged || datisChanged) {
        mObservers.call(kAllAirportWx);
    }
}

void CAirportWx::OnNewData(int kind) {
    // The kind is also the index into mStoredFiles and mLoaded, so anything outside 0 to 2 must
    // stop here.
    if (mDescriptorManager == nullptr || kind < 0 || kind > 2) {
        return;
    }
    const auto index = static_cast<std::size_t>(kind);
    for (const std::string& path : mStoredFiles[index].takeNew(*mDescriptorManager, kindName(kind))) {
        onTileFile(path, -1);
    }
    // Set even when takeNew returned no paths.
    mLoaded[index] = true;
}
