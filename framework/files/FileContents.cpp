#include "framework/files/FileContents.h"

#include "framework/files/TempFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>

namespace Zava {

bool ReadFileToString(const std::string& path, std::string& content) {
    std::ifstream in(path);
    if (!in) {
        return false;
    }
    content.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool ReadFileByParts(const std::string& path, std::string& content) {
    const auto separator = path.find_last_of("/\\");
    const std::string folder = separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
    const std::string name = separator == std::string::npos ? path : path.substr(separator + 1);
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) {
        return false;
    }
    return ReadFileToString(folder + name.substr(0, dot) + "." + name.substr(dot + 1), content);
}

bool WriteStringToFile(const std::string& path, const std::string& content) {
    std::ofstream out(path, std::ios::out | std::ios::trunc);
    if (!out) {
        return false;
    }
    out << content;
    out.close();
    return !out.fail();
}

void WriteBufferToFile(const std::string& path, const char* bytes, std::size_t length) {
    std::ofstream out(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (out && length > 0) {
        out.write(bytes, static_cast<std::streamsize>(length));
    }
}

bool MoveFileByCopy(const std::string& source, const std::string& destination) {
    struct stat st {};
    // Moving nothing is reported as failure and leaves the source alone.
    if (::stat(source.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) {
        return false;
    }
    if (std::rename(source.c_str(), destination.c_str()) == 0) {
        return true;
    }

    const std::unique_ptr<FILE, int (*)(FILE*)> in(std::fopen(source.c_str(), "rb"), &std::fclose);
    if (!in) {
        return false;
    }
    TempFile out(destination);
    if (!out.isOpen()) {
        return false;
    }
    std::vector<char> buffer(64 * 1024);
    std::size_t copied = 0;
    while (true) {
        const std::size_t count = std::fread(buffer.data(), 1, buffer.size(), in.get());
        if (count > 0 && !out.write(buffer.data(), count)) {
            return false;
        }
        copied += count;
        if (count < buffer.size()) {
            break;
        }
    }
    if (std::ferror(in.get()) || copied == 0 || !out.commit()) {
        return false;
    }
    if (std::remove(source.c_str()) != 0) {
        // Keep exactly one copy: the source that could not be removed.
        std::remove(destination.c_str());
        return false;
    }
    return true;
}

std::vector<std::string> ListFiles(const std::string& folder, bool withPath) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(folder, ec);
    if (ec) {
        return names;
    }
    for (const auto& entry : it) {
        std::error_code kindError;
        if (entry.is_regular_file(kindError)) {
            names.push_back(entry.path().filename().string());
        }
    }
    std::sort(names.begin(), names.end());
    if (withPath) {
        for (auto& name : names) {
            name = folder + "/" + name;
        }
    }
    return names;
}

}  // namespace Zava
