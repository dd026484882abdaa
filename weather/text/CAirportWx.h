#pragma once

#include "weather/data/IWxPeriodicProduct.h"
#include "weather/text/MetarDecoder.h"
#include "weather/text/MetarReport.h"
#include "weather/text/StoredTextFiles.h"
#include "weather/text/TextData.h"

#include <array>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <vector>

/// Airport weather: METARs, TAFs and D-ATIS broadcasts gathered per airport from three
/// text sources. Keeps the three newest METARs, the newest TAF and the newest D-ATIS of
/// every airport, ages them on the periodic update and tells observers which source changed.
class CAirportWx : public TextData, public IWxPeriodicProduct {
public:
    /// Observers of every change register under this name.
    static constexpr const char* kAllAirportWx = "ALL_AIRPORT_WX";
    /// METARs older than this are outdated.
    static constexpr std::int64_t kMetarOutdatedAfter = 75 * 60;
    /// A D-ATIS older than this is dropped.
    static constexpr std::int64_t kDatisExpiresAfter = 180 * 60;
    /// Airports kept: twice and more the world's reporting stations (some 10,000-15,000).
    /// Reports of further airports are not stored; an airport, once kept, stays for the run.
    static constexpr std::size_t kMaxAirports = 30000;

    explicit CAirportWx(Zava::IWxDescriptorManager* descriptorManager);
    ~CAirportWx() override;

    std::int32_t getProductId() const override;
    std::int64_t getIssueTime(std::int64_t referenceTime, std::int64_t frameTime) override;
    /// The time of the newest stored METAR not after now; the store's issue time without one.
    std::int64_t getCurrentIssueTime() override;
    void addObserver(const Zava::CallbackBinding& observer) override;
    void ProcessDataFile(const std::string& path) override;

    /// Queues the stored files of one kind (0 METAR, 1 TAF, 2 D-ATIS) not read before.
    void OnNewData(int kind);
    /// Observers of one kind only; a kind above 2 is ignored.
    void AddKindObserver(int kind, const Zava::CallbackBinding& observer);
    bool GetMetarInfo(const std::string& icao, MetarInfo& info);
    bool GetAirportWx(const std::string& icao, AirportWxRecord& record);
    /// Outdates old METARs and drops expired TAFs and D-ATIS; runs on the periodic update.
    void CheckExpiry();
    void periodicUpdate() override { CheckExpiry(); }

    /// The download name of a kind; empty for an unknown kind.
    std::string kindName(int kind) const;

protected:
    /// Called when a file has been decoded, before its changes are put in under the lock the
    /// screens read through; a test may hold the file here.
    virtual void fileDecoded() {}

private:
    static void onMetarData(void* product);
    static void onTafData(void* product);
    static void onDatisData(void* product);

    void storeReport(AirportWxRecord& record, int kind, const MetarReport& report);
    void addMetar(AirportWxRecord& record, const MetarReport& report);
    static int kindOfPath(const std::string& path);

    std::array<bool, 3> mLoaded{false, false, false};
    MetarDecoder mDecoder;
    /// Held by whoever changes the airports: a file's reading and the expiry check.
    std::mutex mUpdateMutex;
    /// Guards the airports; the screens and the map read through it.
    std::mutex mMutex;
    std::map<std::int32_t, std::string> mKindNames;
    std::map<std::string, AirportWxRecord> mAirports;
    /// The airports kept, by a hash of their identifiers, eight bits to an airport: once no
    /// more are taken, a report of another one is mostly turned away without a look-up, so
    /// that a file of ever new identifiers costs no more than one of real airports. Changed
    /// and read only under the update lock.
    std::vector<bool> mKnownAirports = std::vector<bool>(8 * kMaxAirports);
    std::array<StoredTextFiles, 3> mStoredFiles;
};
