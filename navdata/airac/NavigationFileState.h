// The state of the navigation database file in use, as the lookups, the AIRAC worker and the sign-in see it:
// one value, and every change of it a named step, so that what the crew is told and what the worker does
// next follow from one place.
#pragma once

#include <cstdint>
#include <mutex>

namespace nav {

/// Keeps which of its states the navigation database file in use is in, from the start until a download or
/// the next cycle takes its path. It keeps them because three parties act on them from their own threads: a
/// lookup that meets damage must hand the file to the worker once and only once, the worker must not read a
/// cycle from a file nothing can be read from, and the sign-in must tell the crew what they were told before.
/// Any thread; each step is whole.
class NavigationFileState {
public:
    enum class State : std::uint8_t {
        /// Read by the lookups; nothing wrong known of it.
        InUse,
        /// A query met damage: the worker is to check the file and set it aside.
        DamageReported,
        /// Reported damaged, but the check found it sound: it stays in use and is not checked again.
        PassedItsCheck,
        /// Found damaged and set aside; an empty file in its place, until a download fills it.
        SetAside,
        /// Cannot be opened, or intact but its lookups cannot be made over it: only a download replaces it.
        Unusable,
        /// Found damaged, but it cannot be set aside (its folder or the file is not the program's to change): it is
        /// not checked again, counts as missing, and the crew hears where it is, for whoever can mend it.
        DamagedInPlace,
    };

    State state() const;
    /// The crew is to hear, at each sign-in, that the navigation data cannot be read.
    bool isUnreadable() const;
    /// Nothing, or nothing sound, can be read from it, whatever it says of its cycle: it counts as missing.
    bool isUnusable() const;
    /// The crew is to hear, at each sign-in, that it cannot be replaced, and where it is.
    bool isDamagedInPlace() const;

    /// A query met damage. True for the first report of a file in use: the worker is to check it then.
    /// A file set aside, unusable or damaged in place already waits for the download that replaces it.
    bool damageMet();
    /// The worker found the reported file sound.
    void passedItsCheck();
    /// The damaged file could not be set aside. True when the crew was not told yet that it cannot be replaced:
    /// nothing that can change it comes from the program, so it is told, checked and logged once.
    bool couldNotSetAside();
    /// The damaged file went aside for an empty one; an unusable file stays unusable.
    void setAside();
    /// The file cannot be opened or used. True when the crew was not told yet that the data cannot be read; a file
    /// damaged in place stays so, as the crew was told where it is.
    bool cannotBeUsed();
    /// A readable file of the ground service's took the path: whatever was known of the old one is gone.
    void replaced();

private:
    static bool unreadable(State state) { return state == State::SetAside || state == State::Unusable; }

    mutable std::mutex mMutex;
    State mState = State::InUse;
};

}  // namespace nav
