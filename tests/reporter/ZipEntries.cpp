/*
 * Reads a whole zip archive into memory with libzip, so that tests can compare its entries as a
 * map.
 */
#include "tests/reporter/ZipEntries.h"

#include <zip.h>

namespace fennick::test {

std::map<std::string, std::string> zipEntries(const std::string& path) {
    std::map<std::string, std::string> entries;
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (archive == nullptr) {
        return entries;
    }
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_file_t* file = zip_fopen_index(archive, index, 0);
        // One entry that cannot be opened or described empties the whole result, so a damaged
        // archive does not pass as a smaller one.
        if (zip_stat_index(archive, index, 0, &stat) != 0 || file == nullptr) {
            if (file != nullptr) {
                zip_fclose(file);
            }
            entries.clear();
            break;
        }
        std::string content(stat.size, '\0');
        const zip_int64_t read = zip_fread(file, content.data(), stat.size);
        zip_fclose(file);
        // A short read shortens the content, and a failed one, reported as -1, leaves it empty.
        content.resize(read < 0 ? 0 : static_cast<std::size_t>(read));
        entries[stat.name] = content;
    }
    // Closes the archive without writing anything back.
    zip_discard(archive);
    return entries;
}

}  // namespace fennick::test
