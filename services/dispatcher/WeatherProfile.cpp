/*
 * Joins a profile's aircraft set into one blank-separated text and parses it back; the set sorts
 * words and drops repeats, so "B A B" becomes "A B".
 */
#include "services/dispatcher/WeatherProfile.h"

#include <sstream>

std::string WeatherProfile::getAircraftsText() const {
    std::string text;
    for (const std::string& aircraft : aircrafts) {
        if (!text.empty()) text += ' ';
        text += aircraft;
    }
    return text;
}

void WeatherProfile::setAircraftsText(const std::string& text) {
    std::istringstream words(text);
    std::set<std::string> parsed;
    std::string word;
    while (words >> word) parsed.insert(word);
    aircrafts = std::move(parsed);
}
