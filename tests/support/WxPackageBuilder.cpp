/*
 * Builds a weather package, a zip archive with a JSON descriptor, from the files a test names. The
 * tile and fragment calls sort files into a tree of products, issues and frames. Nothing is packed
 * until bytes is called: entries then flattens the tree into named contents, with the descriptor
 * made from the same tree, and libzip packs them in memory; write puts the result on disk. The
 * descriptor can be replaced or left out and raw entries added, which gives packages whose
 * descriptor and contents disagree.
 */
#include "tests/support/WxPackageBuilder.h"

#include "framework/time/DateTimeText.h"
#include "tests/support/ZipBuilder.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <zip.h>

namespace kivtest {
namespace {

// Lets a unique_ptr give up its reference to the zip source on each way out of bytes, exceptions
// included.
struct SourceFree {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};

using JsonWriter = rapidjson::Writer<rapidjson::StringBuffer>;

void writeMember(JsonWriter& json, const char* name, const std::string& value) {
    json.Key(name);
    json.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
}

// Writes the array even when there are no files, so a frame in the descriptor has both its Tiles
// and its Fragments.
void writeFiles(JsonWriter& json, const char* name, const std::vector<WxPackageFile>& files) {
    json.Key(name);
    json.StartArray();
    for (const auto& file : files) {
        json.StartObject();
        writeMember(json, "ID", file.id);
        writeMember(json, "File", file.file);
        writeMember(json, "Dir", "");
        writeMember(json, "DescFile", file.descFile);
        writeMember(json, "DescDir", "");
        json.EndObject();
    }
    json.EndArray();
}

}  // namespace

WxPackageBuilder& WxPackageBuilder::tile(const std::string& product, std::int64_t issueTime, std::int64_t from,
                                         std::int64_t to, WxPackageFile file) {
    frame(product, issueTime, from, to).tiles.push_back(named(product, from, std::move(file)));
    return *this;
}

WxPackageBuilder& WxPackageBuilder::fragment(const std::string& product, std::int64_t issueTime, std::int64_t from,
                                             std::int64_t to, WxPackageFile file) {
    frame(product, issueTime, from, to).fragments.push_back(named(product, from, std::move(file)));
    return *this;
}

// Adds without looking for the product first, so a second call lists it twice. A later tile or
// fragment of that product goes into the first one found.
WxPackageBuilder& WxPackageBuilder::emptyProduct(const std::string& product) {
    mProducts.push_back({product, {}});
    return *this;
}

WxPackageBuilder& WxPackageBuilder::descriptorText(std::string text) {
    mDescriptorText = std::move(text);
    // A flag of its own, so that an empty text also counts as a replacement.
    mDescriptorReplaced = true;
    return *this;
}

WxPackageBuilder& WxPackageBuilder::withoutDescriptor() {
    // Wins over descriptorText, since entries then does not ask for a descriptor at all.
    mWithoutDescriptor = true;
    return *this;
}

WxPackageBuilder& WxPackageBuilder::rawEntry(std::string name, std::string content) {
    mRawEntries.push_back({std::move(name), std::move(content)});
    return *this;
}

WxPackageBuilder& WxPackageBuilder::storeOnly(bool store) {
    mStoreOnly = store;
    return *this;
}

std::string WxPackageBuilder::timeText(std::int64_t seconds) { return formatUtcDateTimeCompact(seconds); }

// Product "MetRadar" and id "21-3" give "MetRadar/MetRadar_21-3_", then the time without its "T",
// then ".wdp", or ".z" for compressed content.
std::string WxPackageBuilder::fileName(const std::string& product, const std::string& id, std::int64_t from,
                                       bool compressed) {
    std::string stamp = timeText(from);
    stamp.erase(std::remove(stamp.begin(), stamp.end(), 'T'), stamp.end());
    return product + "/" + product + "_" + id + "_" + stamp + (compressed ? ".z" : ".wdp");
}

// Finds the frame, adding the product, issue or frame that is not there yet at the end of its
// list, so the descriptor keeps the order of first use. A frame is the same only if both ends
// agree: 0 to 300 and 0 to 600 under one issue are two frames.
WxPackageBuilder::Frame& WxPackageBuilder::frame(const std::string& product, std::int64_t issueTime,
                                                 std::int64_t from, std::int64_t to) {
    auto p = std::find_if(mProducts.begin(), mProducts.end(), [&](const Product& x) { return x.type == product; });
    if (p == mProducts.end()) {
        p = mProducts.insert(mProducts.end(), Product{product, {}});
    }
    auto i = std::find_if(p->issues.begin(), p->issues.end(), [&](const Issue& x) { return x.time == issueTime; });
    if (i == p->issues.end()) {
        i = p->issues.insert(p->issues.end(), Issue{issueTime, {}});
    }
    auto f = std::find_if(i->frames.begin(), i->frames.end(),
                          [&](const Frame& x) { return x.from == from && x.to == to; });
    if (f == i->frames.end()) {
        f = i->frames.insert(i->frames.end(), Frame{from, to, {}, {}});
    }
    return *f;
}

// Fills in only the names the test left empty; given ones stay as they are. Without descriptor
// text no descriptor name is made up.
WxPackageFile WxPackageBuilder::named(const std::string& product, std::int64_t from, WxPackageFile file) const {
    if (file.file.empty()) {
        file.file = fileName(product, file.id, from, file.compressed);
    }
    if (file.descFile.empty() && !file.descriptor.empty()) {
        const std::string generated = fileName(product, file.id, from, false);
        // Asking for the uncompressed name makes the ending ".wdp" even for a compressed file, so
        // cutting four characters removes exactly the extension before ".json" is added.
        file.descFile = generated.substr(0, generated.size() - 4) + ".json";
    }
    return file;
}

std::string WxPackageBuilder::descriptor() const {
    if (mDescriptorReplaced) {
        return mDescriptorText;
    }
    rapidjson::StringBuffer buffer;
    JsonWriter json(buffer);
    json.StartObject();
    json.Key("Weather");
    json.StartObject();
    json.Key("Products");
    json.StartArray();
    for (const auto& product : mProducts) {
        json.StartObject();
        writeMember(json, "Type", product.type);
        json.Key("Issues");
        json.StartArray();
        for (const auto& issue : product.issues) {
            json.StartObject();
            writeMember(json, "Time", timeText(issue.time));
            json.Key("Frames");
            json.StartArray();
            for (const auto& frame : issue.frames) {
                json.StartObject();
                json.Key("Validity");
                json.StartObject();
                writeMember(json, "From", timeText(frame.from));
                writeMember(json, "To", timeText(frame.to));
                json.EndObject();
                writeFiles(json, "Tiles", frame.tiles);
                writeFiles(json, "Fragments", frame.fragments);
                json.EndObject();
            }
            json.EndArray();
            json.EndObject();
        }
        json.EndArray();
        json.EndObject();
    }
    json.EndArray();
    json.EndObject();
    json.EndObject();
    return buffer.GetString();
}

// The descriptor comes first, then the files in tree order with a frame's tiles before its
// fragments, and raw entries last.
std::vector<WxPackageBuilder::Entry> WxPackageBuilder::entries() const {
    std::vector<Entry> out;
    if (!mWithoutDescriptor) {
        out.push_back({"Descriptor.json", descriptor()});
    }
    for (const auto& product : mProducts) {
        for (const auto& issue : product.issues) {
            for (const auto& frame : issue.frames) {
                for (const auto* files : {&frame.tiles, &frame.fragments}) {
                    for (const auto& file : *files) {
                        // A file without content gets no entry but is still listed in the
                        // descriptor, so the package then names a file it does not hold.
                        if (!file.content.empty()) {
                            // This zlib layer is part of the entry's content, apart from any
                            // compression the zip format applies.
                            out.push_back({file.file, file.compressed ? zlibCompress(file.content) : file.content});
                        }
                        if (!file.descriptor.empty()) {
                            out.push_back({file.descFile, file.descriptor});
                        }
                    }
                }
            }
        }
    }
    out.insert(out.end(), mRawEntries.begin(), mRawEntries.end());
    return out;
}

std::string WxPackageBuilder::bytes() const {
    // Has to outlive zip_close: the sources made below point into these strings without copying
    // them, and libzip reads them only at the close.
    const std::vector<Entry> all = entries();
    zip_error_t error;
    zip_error_init(&error);
    // An empty growable buffer that libzip writes the archive into, in place of a file.
    std::unique_ptr<zip_source_t, SourceFree> source(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!source) {
        throw std::runtime_error("zip_source_buffer_create failed");
    }
    zip_t* archive = zip_open_from_source(source.get(), ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        throw std::runtime_error("zip_open_from_source failed");
    }
    zip_source_keep(source.get());  // the archive's close would free it otherwise
    for (const auto& entry : all) {
        zip_source_t* data = zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
        // With the overwrite flag a later entry replaces an earlier one of the same name, so a raw
        // entry called "Descriptor.json" takes the place of the generated one.
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), data, ZIP_FL_ENC_RAW | ZIP_FL_OVERWRITE);
        if (index < 0) {
            // The archive takes over the data source only when the add succeeds; after a refusal
            // it is still ours to free.
            zip_source_free(data);
            zip_discard(archive);
            throw std::runtime_error("zip entry refused: " + entry.name);
        }
        if (mStoreOnly) {
            // Stores the bytes as they are; content already zlib-compressed by entries stays so.
            zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
        }
    }
    if (zip_close(archive) != 0) {
        // A failed close leaves the archive allocated, so it is discarded here.
        zip_discard(archive);
        throw std::runtime_error("zip_close failed");
    }
    zip_stat_t stat;
    // After the close the kept source holds the finished archive, and its size tells how long the
    // string must be.
    if (zip_source_stat(source.get(), &stat) != 0 || zip_source_open(source.get()) != 0) {
        throw std::runtime_error("zip source unreadable");
    }
    std::string out(static_cast<std::size_t>(stat.size), '\0');
    const zip_int64_t read = zip_source_read(source.get(), out.data(), out.size());
    zip_source_close(source.get());
    if (read < 0 || static_cast<std::uint64_t>(read) != stat.size) {
        throw std::runtime_error("zip source short read");
    }
    return out;
}

void WxPackageBuilder::write(const std::string& path) const {
    // Packed before the file is opened, so a failure in packing leaves an existing file at this
    // path untouched.
    const std::string data = bytes();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace kivtest
