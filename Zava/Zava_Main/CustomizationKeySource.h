#pragma once

#include <functional>
#include <optional>
#include <string>

/// Where the key of the encrypted customization cache comes from: the
/// environment variable KIV_CUSTOMIZATION_KEY, else the file "customization.key"
/// in the user-data folder, taken only when it is a regular file of the user
/// that nobody else may read or write. The key is never logged.
class CustomizationKeySource {
public:
    using EnvLookup = std::function<std::optional<std::string>(const std::string&)>;

    static constexpr const char* kVariable = "KIV_CUSTOMIZATION_KEY";
    static constexpr const char* kFileName = "customization.key";

    /// userDataFolder ends with "/".
    CustomizationKeySource(std::string userDataFolder, EnvLookup env);

    /// The key without trailing blanks and line ends; none when no source holds one.
    std::optional<std::string> key() const;

private:
    std::optional<std::string> fileKey() const;

    std::string mUserDataFolder;
    EnvLookup mEnv;
};
