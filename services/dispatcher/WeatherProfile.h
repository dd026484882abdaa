#pragma once

#include "messaging/tiles/UplinkWxSettings.h"

#include <cstdint>
#include <set>
#include <string>

/// A dispatcher's named, storable choice of weather to send to aircraft.
struct WeatherProfile : zuz::com::UplinkWxSettings {
    explicit WeatherProfile(std::string profileName = std::string()) : name(std::move(profileName)) {}

    /// The aircraft identifiers in order, separated by one blank.
    std::string getAircraftsText() const;
    /// Replaces the aircraft with the whitespace-separated words of the text.
    void setAircraftsText(const std::string& text);

    bool acked = false;
    std::string profileId;
    std::string name;
    /// "master", "temporary", "deleted" or as the caller sets it.
    std::string type;
    /// "once" or "periodic".
    std::string subType = "once";
    bool periodicEnabled = false;
    std::int32_t periodicMinutes = 0;
    /// UTC "YYYY-MM-DD hh:mm:ss" of the last change.
    std::string createdAt;
    std::string infoMessage;
    std::set<std::string> aircrafts;
};
