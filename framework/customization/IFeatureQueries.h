#pragma once

#include <string>

namespace zuz {

/// The feature switches of the installation as the layers below the services
/// ask them, by dotted key text. The customization manager answers them; a
/// layer that only asks holds this and needs nothing else of the services.
class IFeatureQueries {
public:
    virtual ~IFeatureQueries() = default;

    /// The switches have been read, so that answers are the installation's own.
    virtual bool IsInitialized() = 0;
    /// false and "" when the key cannot be answered.
    virtual bool QueryBool(const std::string& key) = 0;
    virtual std::string QueryString(const std::string& key) = 0;
};

}  // namespace zuz
