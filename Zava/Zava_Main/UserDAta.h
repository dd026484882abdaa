#pragma once

#include <string>

/// The identifier of the signed-in user, kept in a small JSON file ("UserData.json")
/// so that the sign-in survives a restart. The file is private to the user and
/// the identifier never goes into the log. Used on the GUI thread only.
class UserDAta {
public:
    /// Reads the identifier from the file; a missing or broken file gives none.
    explicit UserDAta(std::string filePath);

    std::string getUserId() const { return mUserId; }
    /// Keeps the identifier (also when the write fails) and writes the file.
    bool setUserId(const std::string& userId);
    /// Replaces the file with {"UserId":"<id>"} and a line end; false (and a
    /// WARN line naming the file) when it cannot be written.
    bool WriteToFile();

private:
    std::string mFilePath;
    std::string mUserId;
};
