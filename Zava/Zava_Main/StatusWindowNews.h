#pragma once

// What the status window under the menu bar tells the crew about the weather they asked for. Every report of a
// download, of the connection and of a request given up is one transition here, so that what the window says no
// longer depends on the order in which the controller's handlers touch it.

#include <string>

/// The one owner of what the status window tells. It keeps only the news, not the window: the controller asks
/// it what an event changes and draws that. It keeps a wait above all else: once the crew was told that their
/// weather waits for the connection or for the ground service, a new try of the same download, its empty
/// progress or a lost connection must not wipe that text until frames come, the weather is in or the request
/// is given up, or they would see nothing of a download that is still asked. GUI thread only.
class StatusWindowNews {
public:
    /// What the window tells, as the crew reads it.
    enum class Tells {
        kNothing,
        /// The progress of a download.
        kProgress,
        /// "Weather download interrupted": asked again once the connection is back.
        kWaitingForConnection,
        /// "Ground service not answering", or another word of what the broker does with the request ("Data
        /// center refusing requests"): asked again until it is taken.
        kWaitingForGroundService,
        /// Any other reason the download ended without all its data.
        kFailed,
        /// The weather, or the settings, are up to date: said for a moment.
        kUpToDate,
    };

    /// What frames of a download do to the window.
    enum class Frames {
        /// The wait stays the news: a try taken again is no answer yet, and may be refused again.
        kWaitStays,
        /// The waited-for weather comes: its progress starts afresh in place of the wait.
        kReplaceTheWait,
        /// The progress goes on.
        kShowProgress,
    };

    /// A download starts; false when a wait is told and stays until frames come.
    bool downloadStarts();
    /// Frames come, as a fraction of the whole; the whole ends the progress.
    Frames framesCome(float fraction);
    /// The weather is in: nothing waits any more.
    void weatherIn();
    /// The download ended without all its data: the error text says why, none that nothing is asked any more.
    Tells downloadEnded(const std::string& error);
    /// The weather request was given up; true when the window told its wait and must now be cleared.
    bool requestGivenUp();
    /// The connection is lost or an attempt to make it failed; true when the window is to be cleared, which it
    /// is unless it tells a wait: that wait goes on through every attempt.
    bool connectionDown();
    /// The window says the weather or the settings are up to date.
    void upToDateTold();

    Tells tells() const { return mTells; }
    /// A wait for the connection or for the ground service is told.
    bool waits() const;

private:
    Tells mTells = Tells::kNothing;
};
