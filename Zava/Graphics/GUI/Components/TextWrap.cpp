/*
 * Breaks a line greedily: each pass takes the characters that fit, then moves the cut back to a
 * blank or path separator if the piece has one.
 */
#include "Zava/Graphics/GUI/Components/TextWrap.h"

namespace Gui {

std::vector<std::string> wrapLine(const TextStyle& style, const std::string& line, int width) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        std::size_t end = start;
        int used = 0;
        while (end < line.size()) {
            const int next = style.font->getCharWidth(static_cast<unsigned char>(line[end]));
            // The first character is taken even when it is wider than width; otherwise the piece
            // would be empty and the loop would never advance.
            if (end > start && used + next > width) {
                break;
            }
            used += next;
            ++end;
        }
        if (end >= line.size()) {
            pieces.push_back(line.substr(start));
            return pieces;
        }
        std::size_t cut = end;
        std::size_t resume = end;
        // The search includes the character that no longer fits: with room for two characters, "ab
        // cd" stops at the blank at index 2 and gives "ab" and "cd".
        const std::size_t blank = line.rfind(' ', end);
        const std::size_t lastWord = blank == std::string::npos ? blank : line.find_last_not_of(' ', blank);
        const std::size_t separator = line.find_last_of("/\\", end - 1);
        if (blank != std::string::npos && blank > start && lastWord != std::string::npos && lastWord >= start) {
            cut = lastWord + 1;
            resume = blank;
        } else if (separator != std::string::npos && separator > start) {
            // The separator stays with the folder it ends, so each piece reads as part of a path.
            cut = separator + 1;
            resume = cut;
        }
        pieces.push_back(line.substr(start, cut - start));
        // Blanks at the break are dropped, so a line ending in them gets no empty last piece.
        start = line.find_first_not_of(' ', resume);
        if (start == std::string::npos) {
            return pieces;
        }
    }
}

}  // namespace Gui
