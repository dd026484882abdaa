#include "Zava/Zava_Main/NoticePath.h"

#include <algorithm>

std::string wrappedNoticePath(const std::string& path, std::size_t length) {
    length = std::max<std::size_t>(length, 1);
    std::string wrapped;
    std::string line;
    const auto endLine = [&wrapped, &line] {
        if (!line.empty()) {
            wrapped += wrapped.empty() ? line : "\n" + line;
            line.clear();
        }
    };
    for (std::size_t at = 0; at < path.size();) {
        // The next part: a "/" and the name after it, or the name the path starts with.
        std::size_t end = path.find('/', at + 1);
        if (end == std::string::npos) {
            end = path.size();
        }
        std::string part = path.substr(at, end - at);
        at = end;
        if (line.size() + part.size() > length) {
            endLine();
        }
        // A name longer than a whole line is cut where the line ends.
        while (part.size() > length) {
            wrapped += (wrapped.empty() ? "" : "\n") + part.substr(0, length);
            part.erase(0, length);
        }
        line += part;
    }
    endLine();
    return wrapped;
}
