#include "weather/text/SigmetIdentity.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace {

std::vector<std::string> wordsOf(const std::string& text) {
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

/// A validity group ddhhmm/ddhhmm, the end of the sequence in a cancellation.
bool isValidity(const std::string& word) {
    return word.size() >= 13 && word[6] == '/' &&
           std::all_of(word.begin(), word.begin() + 6, [](char c) { return c >= '0' && c <= '9'; });
}

/// Sequences are written with and without leading zeros ("07" cancels "7").
std::string normalSequence(std::string sequence) {
    const bool digits =
        !sequence.empty() && std::all_of(sequence.begin(), sequence.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (digits) {
        const std::size_t first = sequence.find_first_not_of('0');
        sequence = first == std::string::npos ? "0" : sequence.substr(first);
    }
    return sequence;
}

std::string joined(std::vector<std::string>::const_iterator from, std::vector<std::string>::const_iterator to) {
    std::string text;
    for (auto it = from; it != to; ++it) {
        text += (text.empty() ? "" : " ") + *it;
    }
    return text;
}

}  // namespace

std::optional<SigmetIdentity> SigmetIdentity::ofHeader(const std::string& header) {
    // A bulletin heading may stand on lines of its own in front of the SIGMET's first line.
    const std::size_t lineStart = header.find_last_of('\n');
    const std::vector<std::string> words =
        wordsOf(lineStart == std::string::npos ? header : header.substr(lineStart + 1));
    const auto sigmet = std::find(words.begin(), words.end(), "SIGMET");
    if (sigmet == words.end() || sigmet == words.begin() || sigmet + 1 == words.end()) {
        return std::nullopt;
    }
    return SigmetIdentity{*(sigmet - 1), normalSequence(joined(sigmet + 1, words.end()))};
}

std::optional<SigmetIdentity> SigmetIdentity::cancelledBy(const std::string& header, const std::string& body) {
    const std::optional<SigmetIdentity> own = ofHeader(header);
    if (!own) {
        return std::nullopt;
    }
    std::istringstream lines(body);
    for (std::string line; std::getline(lines, line);) {
        std::vector<std::string> words = wordsOf(line);
        for (std::string& word : words) {
            if (!word.empty() && word.back() == '=') {
                word.pop_back();
            }
        }
        for (auto it = words.begin(); it != words.end() && words.end() - it > 2; ++it) {
            if (*it != "CNL" || *(it + 1) != "SIGMET") {
                continue;
            }
            const auto from = it + 2;
            // The sequence runs up to the validity of the cancelled SIGMET; without one it is
            // the one word after "SIGMET".
            auto to = std::find_if(from, words.end(), isValidity);
            if (to == words.end()) {
                to = from + 1;
            }
            if (to == from) {
                return std::nullopt;
            }
            return SigmetIdentity{own->location, normalSequence(joined(from, to))};
        }
    }
    return std::nullopt;
}
