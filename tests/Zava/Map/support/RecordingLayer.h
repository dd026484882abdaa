#pragma once

#include "Zava/Graphics/Drawer/Color.h"
#include "Zava/Map/IDeclutterIndex.h"
#include "Zava/Map/Layers/Layer.h"
#include "flightplan/geodesy/LatLonBox.h"

#include <optional>
#include <string>
#include <vector>

namespace kivtest {

/// One log shared by the fake layers and declutter indexes of a test, in call order.
using EventLog = std::vector<std::string>;

/// A layer that writes "<name>.<event>" into the log for every call, answers
/// pointer input as the test sets, and, given a box and a colour, fills that
/// box of the map in its draw.
class RecordingLayer : public Layer {
public:
    RecordingLayer(std::string name, EventLog& log) : Layer(std::move(name)), mLog(log) {}

    void draw(const LatLonBox& visible, const MapViewport& viewport) override;
    void update(double) override { record("update"); }
    void clear() override { record("clear"); }
    void invalidate(int left, int right, int top, int bottom) override {
        record("invalidate(" + std::to_string(left) + ", " + std::to_string(right) + ", " + std::to_string(top) + ", " +
               std::to_string(bottom) + ")");
    }
    void onMoveStart() override { record("onMoveStart"); }
    void onMapMoved() override { record("onMapMoved"); }
    bool onPointerDown(double, double) override { return answer("onPointerDown", takesPointer); }
    bool onPointerUp(double, double) override { return answer("onPointerUp", takesPointer); }
    bool onPointerDrag(double, double) override { return answer("onPointerDrag", takesPointer); }
    bool hitTest(double, double) override { return answer("hitTest", takesClick); }
    void setZoom(double zoom) override {
        Layer::setZoom(zoom);
        record("setZoom");
    }
    void setIntSetting(int value) override {
        Layer::setIntSetting(value);
        record("setIntSetting(" + std::to_string(value) + ")");
    }
    void hook() override { record("hook"); }

    bool takesClick = false;
    bool takesPointer = false;
    /// When set, draw fills this geographic box with fillColor.
    std::optional<LatLonBox> fillBox;
    Color fillColor{1.0f, 1.0f, 1.0f, 1.0f};
    LatLonBox lastVisible;
    MapViewport lastViewport;

private:
    void record(const std::string& event) { mLog.push_back(getName() + "." + event); }
    bool answer(const std::string& event, bool result) {
        record(event);
        return result;
    }

    EventLog& mLog;
};

/// A declutter index that only writes "<name>.update" into the log.
class RecordingDeclutterIndex : public IDeclutterIndex {
public:
    RecordingDeclutterIndex(std::string name, EventLog& log) : mName(std::move(name)), mLog(log) {}
    void update(const LatLonBox& visible) override {
        lastVisible = visible;
        mLog.push_back(mName + ".update");
    }

    LatLonBox lastVisible;

private:
    std::string mName;
    EventLog& mLog;
};

}  // namespace kivtest
