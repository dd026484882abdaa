/*
 * Hands out key texts as references to strings that live inside the accessor functions. Each
 * string is built on the first call, and because the functions are inline, all sources that
 * include the header share the one copy. Most keys are dotted paths that end in "enabled".
 */
#pragma once

#include <string>

// The customization keys the program reads. Every reader goes through these
// accessors so that all of them ask with the same text; header-only so that the
// layers below the services can use them too.
namespace zuz {

// The string is a static inside the function, not a global, so code that runs during static
// initialization can ask for it in any order. The first call builds it once even when threads race
// for it, and the reference holds until the program exits.
inline const std::string& featureKeyFlightplanEnabled() {
    static const std::string key = "flightplan.enabled";
    return key;
}
inline const std::string& featureKeyPreflightBriefingEnabled() {
    static const std::string key = "preflightbriefing.enabled";
    return key;
}
inline const std::string& featureKeyMapCenteringEnabled() {
    static const std::string key = "map_centering.enabled";
    return key;
}
inline const std::string& featureKeyOwnshipPositionEnabled() {
    static const std::string key = "ownship_position.enabled";
    return key;
}
inline const std::string& featureKeyAirportListEnabled() {
    static const std::string key = "airport_list.enabled";
    return key;
}
// A key of its own, not a short form of "dispatch.mode", which has its own accessor below.
inline const std::string& featureKeyMode() {
    static const std::string key = "mode";
    return key;
}
// The minimal default document writes this key as its own literal, as it does those for ACARS and
// the CB nowcast, so a change here needs the same change there.
inline const std::string& featureKeyUtasEnabled() {
    static const std::string key = "aid.utas.enabled";
    return key;
}
inline const std::string& featureKeyAcarsEnabled() {
    static const std::string key = "connection.acars.enabled";
    return key;
}
// Winds sits under "weather.forecasts"; the other weather keys here sit under
// "weather.observations", TAF included.
inline const std::string& featureKeyWindsEnabled() {
    static const std::string key = "weather.forecasts.products.winds.enabled";
    return key;
}
inline const std::string& featureKeyNexRadEnabled() {
    static const std::string key = "weather.observations.products.nex_rad.enabled";
    return key;
}
inline const std::string& featureKeyEuropeEnabled() {
    static const std::string key = "weather.observations.products.europe.enabled";
    return key;
}
inline const std::string& featureKeyAustraliaEnabled() {
    static const std::string key = "weather.observations.products.australia.enabled";
    return key;
}
inline const std::string& featureKeyJapanEnabled() {
    static const std::string key = "weather.observations.products.japan.enabled";
    return key;
}
inline const std::string& featureKeySatEnabled() {
    static const std::string key = "weather.observations.products.sat.enabled";
    return key;
}
inline const std::string& featureKeyLightningEnabled() {
    static const std::string key = "weather.observations.products.lightning.enabled";
    return key;
}
inline const std::string& featureKeyMetarEnabled() {
    static const std::string key = "weather.observations.products.metar.enabled";
    return key;
}
inline const std::string& featureKeyAtisEnabled() {
    static const std::string key = "weather.observations.products.atis.enabled";
    return key;
}
inline const std::string& featureKeyTafEnabled() {
    static const std::string key = "weather.observations.products.taf.enabled";
    return key;
}
inline const std::string& featureKeyPirepsEnabled() {
    static const std::string key = "weather.observations.products.pireps.enabled";
    return key;
}
inline const std::string& featureKeyCbNowcastEnabled() {
    static const std::string key = "weather.observations.products.cb_nowcast.enabled";
    return key;
}
inline const std::string& featureKeyConradEnabled() {
    static const std::string key = "weather.observations.products.conrad.enabled";
    return key;
}
// The dispatcher default documents give this key a text, "dispatcher", not true or false, and
// spell the key out themselves.
inline const std::string& featureKeyDispatchMode() {
    static const std::string key = "dispatch.mode";
    return key;
}

}  // namespace zuz
