#pragma once

// The crew's home as a case prepares it: the map's settings, the account, and the first start clicked through.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace kivtest::e2e {

/// The crew's winds asked for up to the next forecast interval ("+3 hrs"), inside "Internet". Asked for the
/// current one only, a download made just before the time bar moves on to the next interval (at hh:30 every
/// three hours) leaves the interval it then shows without winds until the next automatic download, minutes
/// later; with the next one asked for too, the map has the winds of whichever interval it shows.
inline constexpr const char* kWindsToTheNextForecastInterval =
    "<WxProducts><WxProduct><WxName>WINDS</WxName><IsActive>Yes</IsActive><MinToDownload>180</MinToDownload>"
    "<SampleDuration>180</SampleDuration></WxProduct></WxProducts>";

/// The demo's home: a crew's map over western Europe with coloured terrain, the airports shown and the
/// weather around it downloaded automatically. The demo also covers the tile of Helsinki, for the dispatcher's
/// flights; a crew's map over western Europe has no need of it.
inline const std::string kEuropeHome =
    std::string(
        "<?xml version=\"1.0\"?>\n<ZavaPlus><Display><StartInFullScreen>No</StartInFullScreen>"
        "<StartWindowWidth>1280</StartWindowWidth><StartWindowHeight>800</StartWindowHeight>"
        "<MonoTerrain>No</MonoTerrain><AirportsVisible>Yes</AirportsVisible>"
        "<RADAR_Visible>Yes</RADAR_Visible><SATELLITE_Visible>Yes</SATELLITE_Visible>"
        "<LIGHTNING_Visible>Yes</LIGHTNING_Visible><WIND_Visible>Yes</WIND_Visible></Display>"
        "<InitialPosition><UseInitialPosition>Yes</UseInitialPosition><Lat>48.5</Lat><Long>4.0</Long>"
        "<ZoomLevel>6</ZoomLevel></InitialPosition>"
        "<Internet><AutoUpdate>Yes</AutoUpdate><ConnectionType>Broadband</ConnectionType>"
        "<Coverage>25-5,25-6,26-5,26-6,</Coverage>") +
    kWindsToTheNextForecastInterval + "</Internet></ZavaPlus>\n";

/// A crew's map over western Europe with no weather downloaded: the ground's weather is not what these cases
/// are about, and each start would ask for it again.
inline constexpr const char* kEuropeHomeWithoutWeather =
    "<?xml version=\"1.0\"?>\n<ZavaPlus><Display><StartInFullScreen>No</StartInFullScreen>"
    "<StartWindowWidth>1280</StartWindowWidth><StartWindowHeight>800</StartWindowHeight>"
    "<MonoTerrain>No</MonoTerrain><AirportsVisible>Yes</AirportsVisible></Display>"
    "<InitialPosition><UseInitialPosition>Yes</UseInitialPosition><Lat>48.5</Lat><Long>4.0</Long>"
    "<ZoomLevel>6</ZoomLevel></InitialPosition>"
    "<Internet><AutoUpdate>No</AutoUpdate><ConnectionType>Broadband</ConnectionType></Internet></ZavaPlus>\n";

/// A password made for this run only.
std::string randomPassword();

/// Writes the account entry of user with the password into the home's user data folder, where Kiv finds it;
/// true when written. The hash's cost is not what the cases look at: the fewest iterations an entry may have,
/// with which the hash takes milliseconds where the default's took a quarter of a minute in the sanitizer build,
/// once here and once at every sign-in.
bool addAccount(const std::filesystem::path& userdata, const std::string& user, const std::string& password);

/// xdotool and tools/firststart, which give a case's clicks, are there.
::testing::AssertionResult clickToolsInstalled();

/// The desktop's command (xdg-open, xdg-email) replaced by a script in bin that writes the arguments it was given,
/// each ended by a NUL, to record; the PATH entry of Kiv's environment that finds it first.
std::pair<std::string, std::string> recordingStandIn(const std::filesystem::path& bin, const std::string& command,
                                                     const std::filesystem::path& record);

/// The crew's first start as tools/firststart clicks it, reading the program's logs in logs; its exit status.
int clickFirstStart(const std::filesystem::path& logs, const std::string& user, const std::string& password,
                    const std::vector<std::string>& options = {});

}  // namespace kivtest::e2e
