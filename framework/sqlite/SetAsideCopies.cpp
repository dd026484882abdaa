/*
 * Names and prunes the copies of a file that lie beside it, called file name, mark and stamp, with
 * "-" and a number for further copies of one stamp. listCopies finds them by their prefix and
 * gives each an age key; newCopyName uses the keys to choose the next number, and dropOldestCopies
 * to delete the oldest beyond kKeptSetAsideCopies. SQLite journals are not counted as copies but
 * go together with the copy they belong to.
 */
#include "framework/sqlite/SetAsideCopies.h"

#include <algorithm>
#include <iterator>
#include <system_error>
#include <tuple>
#include <utility>
#include <vector>

namespace zuz {

namespace {

namespace fs = std::filesystem;

bool isJournalName(const std::string& name) {
    return std::any_of(std::begin(kSqliteJournalSuffixes), std::end(kSqliteJournalSuffixes), [&name](const char* suffix) {
        const std::string end(suffix);
        return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
    });
}

/// Orders copies by the time they were set aside, then by their number within that second.
std::tuple<std::string, long> ageKey(const std::string& rest) {
    // The split is at the first dash, so a stamp must not contain one. "S" gives ("S", 1), "S-3"
    // gives ("S", 3) and "S-x" gives ("S", 0). Stamps compare as text, so their text order has to
    // be their time order.
    const std::size_t dash = rest.find('-');
    if (dash == std::string::npos) {
        return {rest, 1};
    }
    const std::string number = rest.substr(dash + 1);
    // Fewer than nine digits keeps stol from overflowing.
    const bool digits = !number.empty() && number.size() < 9 &&
                        std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    return {rest.substr(0, dash), digits ? std::stol(number) : 0};
}

/// The folder path lies in, and the start of the names of its copies set aside under mark.
std::pair<fs::path, std::string> copiesOf(const std::string& path, const std::string& mark) {
    // A bare file name has an empty parent path, which cannot be listed, so "." stands in for it.
    const fs::path file(path);
    return {file.has_parent_path() ? file.parent_path() : fs::path("."), file.filename().string() + mark};
}

/// The copies in folder whose names start with prefix, each with its age, journals left out.
std::vector<std::pair<std::tuple<std::string, long>, fs::path>> listCopies(const fs::path& folder,
                                                                          const std::string& prefix) {
    std::vector<std::pair<std::tuple<std::string, long>, fs::path>> copies;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.compare(0, prefix.size(), prefix) == 0 && !isJournalName(name)) {
            copies.emplace_back(ageKey(name.substr(prefix.size())), entry->path());
        }
    }
    return copies;
}

void removeWithJournals(const fs::path& copy) {
    std::error_code error;
    fs::remove(copy, error);
    // A journal that does not exist is no error for remove, so all suffixes are simply tried.
    for (const char* suffix : kSqliteJournalSuffixes) {
        fs::remove(copy.string() + suffix, error);
    }
}

}  // namespace

// The link itself is examined, so a dangling link still occupies its name. A failed query counts
// as free, which keeps the open-ended loop in newCopyName from running forever.
bool nameIsTaken(const fs::path& path) {
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

fs::path newCopyName(const std::string& path, const std::string& mark, const std::string& stamp) {
    const auto [folder, prefix] = copiesOf(path, mark);
    const std::string base = path + mark + stamp;
    // Numbering goes on above the highest one present and leaves gaps unfilled: with "S" and "S-3"
    // there, the next is "S-4". Reusing "S-2" would make the new copy look older than "S-3".
    long highest = 0;
    for (const auto& [age, copy] : listCopies(folder, prefix)) {
        if (std::get<0>(age) == stamp) {
            highest = std::max(highest, std::get<1>(age));
        }
    }
    if (highest == 0 && !nameIsTaken(base)) {
        return base;
    }
    // The plain name counts as the first of its second.
    for (long number = std::max(highest, 1L) + 1;; ++number) {
        const fs::path candidate = base + "-" + std::to_string(number);
        if (!nameIsTaken(candidate)) {
            return candidate;
        }
    }
}

void dropOldestCopies(const std::string& path, const std::string& mark, const fs::path& newest) {
    const auto [folder, prefix] = copiesOf(path, mark);
    auto copies = listCopies(folder, prefix);
    if (copies.size() <= kKeptSetAsideCopies) {
        return;
    }
    // Numbers compare as numbers, so "S-10" sorts after "S-9".
    std::sort(copies.begin(), copies.end());
    std::size_t surplus = copies.size() - kKeptSetAsideCopies;
    for (std::size_t i = 0; surplus > 0 && i < copies.size(); ++i) {
        // The newest copy is spared even if its stamp sorts early, for instance after the clock
        // was set back. The surplus shrinks only on a removal, so the next oldest copy goes in its
        // place.
        if (copies[i].second.filename() != newest.filename()) {
            removeWithJournals(copies[i].second);
            --surplus;
        }
    }
}

}  // namespace zuz
