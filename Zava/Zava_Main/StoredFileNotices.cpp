/*
 * Joins fixed sentences with the paths passed in, which stay uncut; the functions only build text
 * and neither read, move nor show anything.
 */
#include "Zava/Zava_Main/StoredFileNotices.h"

const char* const kProfilesUnreadableTitle = "Stored profiles could not be read";

std::string profilesSetAsideText(const std::string& file, const std::string& setAsideAs) {
    return "The stored profiles file\n" + file + "\nwas unreadable. It was set aside as\n" + setAsideAs +
           "\nand the profiles start again empty.";
}

std::string accountUnreadableText(const std::string& file) {
    return "The stored account file\n" + file + "\nwas unreadable.\nPlease, contact airline EFB administrator";
}
