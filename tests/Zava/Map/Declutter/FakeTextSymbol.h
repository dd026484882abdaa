#pragma once

#include "Zava/Graphics/Drawer/Symbols/TextProductSymbol.h"
#include "Zava/Map/MapManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kivtest {

/// A text-product symbol with a square hit box around its position: 20 pixels
/// for a single, 10 plus 20 per member for a group. It records its group
/// set-ups and its destruction in a shared log.
class FakeTextSymbol : public Zava::TextProductSymbol {
public:
    explicit FakeTextSymbol(std::vector<std::string>* log = nullptr, std::string name = "") :
        mLog(log), mName(std::move(name)) {}
    ~FakeTextSymbol() override {
        if (mLog != nullptr) {
            mLog->push_back("delete " + mName);
        }
    }

    void setGeoPosition(const LatLon& where) override {
        position = where;
        layout(10.0);
    }

    void updateLayout() override { layout(mHalf); }

    void placeGroup(const LatLon& where, Indices* indices, const Symbols*) override {
        position = where;
        std::string text = "place " + mName + " {";
        for (const std::int32_t index : *indices) {
            text += std::to_string(index) + (index == indices->back() ? "" : ",");
        }
        if (mLog != nullptr) {
            mLog->push_back(text + "}");
        }
        layout(5.0 + 10.0 * static_cast<double>(indices->size()));
    }

private:
    void layout(double half) {
        mHalf = half;
        MapManager::latLonToScreen(position.latitude, position.longitude, screenX, screenY);
        hitBox = Bounds{screenX - half, screenX + half, screenY - half, screenY + half};
    }

    std::vector<std::string>* mLog;
    std::string mName;
    double mHalf = 10.0;
};

}  // namespace kivtest
