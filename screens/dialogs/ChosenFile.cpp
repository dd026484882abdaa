/*
 * Checks that a path names an existing regular file and, if a root is given, that the file lies
 * below it; file system errors count as a refusal.
 */
#include "screens/dialogs/ChosenFile.h"

#include <filesystem>
#include <system_error>

namespace Gui {

namespace fs = std::filesystem;

bool isChosenFileUsable(const std::string& path, const std::string& root) {
    std::error_code error;
    if (path.empty() || !fs::is_regular_file(path, error) || error) {
        return false;
    }
    if (root.empty()) {
        return true;
    }
    const fs::path target = fs::canonical(path, error);
    if (error) {
        return false;
    }
    const fs::path base = fs::canonical(root, error);
    if (error) {
        return false;
    }
    // Compares whole path components: under the root /data/plans, /data/plans/a.txt gives "a.txt",
    // but /data/plans2/a.txt gives "../plans2/a.txt" and is refused, though it shares the text
    // prefix.
    const fs::path relative = target.lexically_relative(base);
    return !relative.empty() && *relative.begin() != "..";
}

}  // namespace Gui
