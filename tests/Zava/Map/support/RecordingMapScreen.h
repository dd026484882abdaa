/*
 * Stands in for the map screen in tests: the commands it receives become short texts, appended in
 * call order to one list that a test reads whole or tallies by text. Queries answer from fixed
 * values or from the window rectangle and leave no trace in the list. No command changes what a
 * later query answers, so a test sets the geometry itself and may clear the list before the step
 * it examines.
 */
#pragma once

#include "Zava/Map/services/IMapScreen.h"
#include "weather/text/TextProductInfo.h"

#include <string>
#include <vector>

namespace kivtest {

/// A map screen of a given map-window size that records every call as text,
/// such as "onMapMoved" or "setObservationsMode(2)".
class RecordingMapScreen : public IMapScreen {
public:
    RecordingMapScreen(int width = 1000, int height = 500) : mWidth(width), mHeight(height) {}

    // Changes the rectangle the getters report and records nothing, so a test can move the window
    // without disturbing the list.
    void setMapWindow(int left, int bottom, int width, int height) {
        mLeft = left;
        mBottom = bottom;
        mWidth = width;
        mHeight = height;
    }
    int getMapLeft() const override { return mLeft; }
    int getMapBottom() const override { return mBottom; }
    int getMapWidth() const override { return mWidth; }
    int getMapHeight() const override { return mHeight; }

    // Only the item count and the kind reach the text: two items of kind 3 give
    // "initializeTextWindow(2, 3)". The pointer is neither read nor written.
    void initializeTextWindow(const std::vector<TextProductInfo>& items, const LatLon&, int kind, unsigned*) override {
        record("initializeTextWindow(" + std::to_string(items.size()) + ", " + std::to_string(kind) + ")");
    }
    void initializeMetarWindow(const LatLon&, const AirportInfo&) override { record("initializeMetarWindow"); }
    void initializeAiracWindow(const std::string& name, const LatLon&, int pointType) override {
        record("initializeAiracWindow(" + name + ", " + std::to_string(pointType) + ")");
    }
    void initializeLegendWindow(const LatLon&, const LegendEnabledProducts&) override {
        record("initializeLegendWindow");
    }
    // Stays false even after one of the initialize calls was recorded.
    bool isFloatingWindowVisible(FloatingWindow) const override { return false; }
    void hideFloatingWindow(FloatingWindow) override { record("hideFloatingWindow"); }

    void setObservationsMode(int mode) override { record("setObservationsMode(" + std::to_string(mode) + ")"); }
    void setObservationsNowcastMode(bool nowcast) override {
        record(std::string("setObservationsNowcastMode(") + (nowcast ? "true" : "false") + ")");
    }
    // The mask is written in decimal, so 0x11 is recorded as "setObservationsProductMask(17)"; the
    // flag is left out.
    void setObservationsProductMask(unsigned mask, bool) override {
        record("setObservationsProductMask(" + std::to_string(mask) + ")");
    }
    bool stopObservationsPlayback(bool) override {
        record("stopObservationsPlayback");
        return false;
    }
    // With a count of 0, a caller that loops over the intervals has none to visit.
    int getForecastIntervalCount() const override { return 0; }
    std::int64_t getForecastIntervalTime(int) const override { return 0; }
    void setForecastIntervalValid(int index, bool) override {
        record("setForecastIntervalValid(" + std::to_string(index) + ")");
    }
    void setForecastsMode(int mode) override { record("setForecastsMode(" + std::to_string(mode) + ")"); }

    void onMapMoved() override { record("onMapMoved"); }
    bool stopObservationsAnimation() override {
        record("stopObservationsAnimation");
        return false;
    }
    // The handler is dropped, so a test can see that a command was added but cannot run it from
    // here.
    void addConsoleCommand(const std::string& name, ConsoleHandler, const std::string&) override {
        record("addConsoleCommand(" + name + ")");
    }

    const std::vector<std::string>& calls() const { return mCalls; }
    // Compares the whole text, arguments included: after setForecastsMode(2),
    // count("setForecastsMode(2)") is 1 but count("setForecastsMode") is 0.
    int count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : mCalls) {
            n += c == call ? 1 : 0;
        }
        return n;
    }
    void clear() { mCalls.clear(); }

private:
    void record(std::string call) { mCalls.push_back(std::move(call)); }

    int mLeft = 0;
    int mBottom = 0;
    int mWidth;
    int mHeight;
    std::vector<std::string> mCalls;
};

}  // namespace kivtest
