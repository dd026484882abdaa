/*
 * Breaks text into lines short enough for a message box. Each line of the input is split at blanks
 * and filled greedily, and a word that is too long by itself is cut into pieces first. Lengths are
 * counted in bytes, and a limit of 0 turns wrapping off.
 */
#include "platform/linux/MessageBoxText.h"

#include <sstream>
#include <vector>

namespace kivplatform {

namespace {

/// Cuts a word longer than a line into pieces of at most `columns`, each ending after a '/'
/// where one lies in reach.
void breakLongWord(std::string& word, std::size_t columns, std::vector<std::string>& lines) {
    while (word.size() > columns) {
        // With 10 columns, "/home/user/file" is cut after the slash at index 5 into "/home/" and
        // "user/file". A slash at index 0 is passed over, as it would leave a line with nothing
        // but "/".
        const std::size_t slash = word.rfind('/', columns - 1);
        std::size_t cut = slash != std::string::npos && slash > 0 ? slash + 1 : columns;
        // Never inside a character of several bytes.
        while (cut > 1 && (static_cast<unsigned char>(word[cut]) & 0xC0u) == 0x80u) {
            --cut;
        }
        lines.push_back(word.substr(0, cut));
        word.erase(0, cut);
    }
}

void wrapLine(const std::string& line, std::size_t columns, std::vector<std::string>& lines) {
    std::istringstream words(line);
    std::string current;
    std::string word;
    // A flag rather than a test for an empty current, so that a leading blank, read as an empty
    // first word, is kept.
    bool first = true;
    while (std::getline(words, word, ' ')) {
        if (!first && current.size() + 1 + word.size() <= columns) {
            current += ' ' + word;
            continue;
        }
        if (!first) {
            lines.push_back(current);
        }
        first = false;
        breakLongWord(word, columns, lines);
        current = word;
    }
    lines.push_back(current);
}

}  // namespace

std::string wrapForMessageBox(const std::string& text, std::size_t columns) {
    if (columns == 0) {
        return text;
    }
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        wrapLine(line, columns, lines);
    }
    std::string wrapped;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        wrapped += (i == 0 ? "" : "\n") + lines[i];
    }
    return wrapped;
}

}  // namespace kivplatform
