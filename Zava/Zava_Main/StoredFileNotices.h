#pragma once

#include <string>

// What the crew and the dispatcher read of a stored file that did not read. Paths are given whole, on lines of
// their own: whoever looks into the fault needs all of it, and the pop-up wraps what is too long for the screen.

/// The title of the notice that the stored profiles did not read.
extern const char* const kProfilesUnreadableTitle;

/// The body of that notice: the file, and the name it was set aside as for a new empty one.
std::string profilesSetAsideText(const std::string& file, const std::string& setAsideAs);

/// The body of the refused sign-in whose stored account file did not read.
std::string accountUnreadableText(const std::string& file);
