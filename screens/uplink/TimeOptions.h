#pragma once

#include <string>
#include <vector>

/// A list of time choices: the texts a minutes combo shows and their minutes.
class TimeOptions {
public:
    TimeOptions() = default;
    TimeOptions(std::vector<std::string> labels, std::vector<int> minutes);

    /// -1 when the list is empty.
    int firstMinutes() const;
    /// -1 when the list is empty.
    int lastMinutes() const;
    int count() const { return static_cast<int>(mMinutes.size()); }
    std::vector<int> minutesList() const { return mMinutes; }
    std::vector<std::string> labelList() const { return mLabels; }

private:
    std::vector<std::string> mLabels;
    std::vector<int> mMinutes;
};

/// "5 min" to "3 hrs".
TimeOptions makeUpdateIntervalOptions();
/// "Current" to "+21 hrs".
TimeOptions makeForecastTimeOptions();
/// "Latest" to "-3 hrs", in negative minutes.
TimeOptions makeObservationTimeOptions();
