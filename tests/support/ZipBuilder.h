#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kivtest {

/// Writes a zip archive with exactly the entries given, names taken as they are
/// (so that tests can craft hostile names such as "../evil").
class ZipBuilder {
public:
    ZipBuilder& add(std::string name, std::string content);
    /// An entry kept as it is, not deflated: no compressor is set up for it, so that
    /// archives of many thousand entries are written in a moment under the sanitizers.
    ZipBuilder& addStored(std::string name, std::string content);
    ZipBuilder& addFolder(std::string name);
    /// An entry marked as a Unix symbolic link pointing at `target`.
    ZipBuilder& addLink(std::string name, std::string target);
    /// An entry of `size` zero bytes, deflated. The zeros of one size are deflated once and
    /// that data copied to every such entry: 8 x 100 MiB make an archive of a few MB in
    /// well under a second.
    ZipBuilder& addZeros(std::string name, std::uint64_t size);
    /// Throws std::runtime_error when libzip refuses.
    void write(const std::string& path) const;

private:
    struct Entry {
        std::string name;
        std::string content;
        bool folder = false;
        bool link = false;
        std::uint64_t zeros = 0;
        bool stored = false;
    };
    std::vector<Entry> mEntries;
};

/// zlib-format (RFC 1950) compression of a text.
std::string zlibCompress(const std::string& plain);

/// An archive as ZipBuilder writes it (no comment) with `copies` more directory entries that name
/// the first entry's local header, and so its data, again: "<name>.1", "<name>.2", ... Such entries
/// inflate one stream once each; libzip will not write them.
std::string withSharedFirstEntry(const std::string& archive, std::size_t copies);
/// The archive with the local header offset of directory entry `index` set to `offset`.
std::string withLocalHeaderAt(std::string archive, std::size_t index, std::uint32_t offset);
/// The archive (as ZipBuilder writes it) ending in the zip64 form: a zip64 end record that declares
/// `declared` entries in the archive's directory, then `endRecords` times its locator and an end record
/// whose fields all say "see zip64". libzip follows each of those end records to the directory.
std::string asZip64(const std::string& archive, std::uint64_t declared, std::size_t endRecords = 1);
/// The archive (as ZipBuilder writes it) with `copies` more directory entries for the first entry's data,
/// "<name>.1", "<name>.2", ..., each at an offset of its own where no local header lies, as far apart as
/// entries of their sizes would be. libzip takes each one's data from after the name and extra field
/// lengths it reads at +26 and +28 of its offset, which lead it to the first entry's data.
std::string withHeaderlessEntriesSharingFirst(const std::string& archive, std::size_t copies);
/// The archive with the signature of entry `index`'s local header broken.
std::string withBrokenLocalHeader(std::string archive, std::size_t index);
/// The entries libzip reports once it has opened the bytes itself; -1 when it does not open them.
std::int64_t entriesLibzipOpens(const std::string& bytes);

}  // namespace kivtest
