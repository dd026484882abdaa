/*
 * Keeps a single value for what the window tells and changes it event by event; the results tell
 * the caller what to draw. The two waiting values resist a new start, a fraction of 0 and a lost
 * connection, whereas downloadEnded, weatherIn and upToDateTold replace whatever is told.
 */
#include "Zava/Zava_Main/StatusWindowNews.h"

#include "messaging/efb/IEfbClient.h"
#include "messaging/efb/WeatherWaitTexts.h"

bool StatusWindowNews::waits() const {
    return mTells == Tells::kWaitingForConnection || mTells == Tells::kWaitingForGroundService;
}

bool StatusWindowNews::downloadStarts() {
    if (waits()) {
        // The waited-for request asked again, or another one: the wait stays the news until frames come.
        return false;
    }
    mTells = Tells::kProgress;
    return true;
}

StatusWindowNews::Frames StatusWindowNews::framesCome(float fraction) {
    // Read before mTells changes, because the result depends on the old value. During a wait, 0.0
    // changes nothing, 0.3 replaces the wait with kProgress, and 1.0 replaces it with kNothing.
    const bool waited = waits();
    if (waited && fraction <= 0.0f) {
        return Frames::kWaitStays;
    }
    mTells = fraction >= 1.0f ? Tells::kNothing : Tells::kProgress;
    return waited ? Frames::kReplaceTheWait : Frames::kShowProgress;
}

void StatusWindowNews::weatherIn() {
    mTells = Tells::kNothing;
}

StatusWindowNews::Tells StatusWindowNews::downloadEnded(const std::string& error) {
    if (error.empty()) {
        mTells = Tells::kNothing;
    } else if (error == zuz::com::IEfbClient::kInterruptedText) {
        mTells = Tells::kWaitingForConnection;
    } else if (zuz::com::isRefusedWeatherText(error)) {
        mTells = Tells::kWaitingForGroundService;
    } else {
        mTells = Tells::kFailed;
    }
    return mTells;
}

bool StatusWindowNews::requestGivenUp() {
    if (!waits()) {
        // Another request's end, or one whose failure the window already tells.
        return false;
    }
    mTells = Tells::kNothing;
    return true;
}

bool StatusWindowNews::connectionDown() {
    if (waits()) {
        return false;
    }
    mTells = Tells::kNothing;
    return true;
}

void StatusWindowNews::upToDateTold() {
    mTells = Tells::kUpToDate;
}
