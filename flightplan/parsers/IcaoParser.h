#pragma once

#include "flightplan/parsers/FullICAOFPLParser.h"
#include "flightplan/parsers/IIcaoParser.h"

#include <atomic>
#include <functional>
#include <mutex>

namespace zuz::fplparser {

/// The one ICAO flight-plan parser of the program: whole messages, the three fragments of
/// the manual entry, and route texts for plans read in other formats. Every use of the
/// parse engine is serialised by one lock.
class IcaoParser final : public IIcaoParser {
public:
    IcaoParser() = default;
    IcaoParser(const IcaoParser&) = delete;
    IcaoParser& operator=(const IcaoParser&) = delete;
    ~IcaoParser() override = default;

    void setAiracDataManager(nav::IAiracDataManager* manager) override;
    void clearAiracDataManager() override;
    int ParseICAOFlightPlanDepartureArpt(const std::string& text, TFlightPlanElements& record) override;
    int ParseICAOFlightPlanRoute(const std::string& text, TFlightPlanElements& record) override;
    int ParseICAOFlightPlanDestinationArpt(const std::string& text, TFlightPlanElements& record) override;
    int getLastErrorPosition() override { return mLastErrorPosition; }
    int getLastErrorCode() override { return mLastErrorCode; }
    void CreateRouteDescription(TFlightPlanElements& record) override;

    int GetType() override { return kFormatIcao; }
    int ParseFile(const std::string& path, TFlightPlanElements& record) override;
    bool WriteFile(const TFlightPlanElements& record, const std::string& path) override;
    int Parse(const std::string& text, TFlightPlanElements& record) override;
    bool Write(const TFlightPlanElements& record, std::string& text) override;
    int ParseText(const std::string& text, TFlightPlanElements& record) override;
    bool WriteText(const TFlightPlanElements& record, std::string& text) override;

private:
    /// Runs one engine step, records its outcome and turns failures into a position.
    int guarded(const char* operation, const std::function<void()>& step);
    void describeRoute(TFlightPlanElements& record);
    /// Parses a message into the record without logging or touching the last error.
    bool parseMessageQuietly(const std::string& text, TFlightPlanElements& record);

    FullICAOFPLParser mInner;
    std::atomic<nav::IAiracDataManager*> mNavigation{nullptr};
    std::atomic<int> mLastErrorCode{-1};
    std::atomic<int> mLastErrorPosition{-1};
    std::mutex mMutex;
};

}  // namespace zuz::fplparser
