#include "Zava/Zava_Main/IssueReportFile.h"

#include <libxml/xmlwriter.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>

namespace {

struct BufferFree {
    void operator()(xmlBuffer* buffer) const { xmlBufferFree(buffer); }
};
struct WriterFree {
    void operator()(xmlTextWriter* writer) const { xmlFreeTextWriter(writer); }
};

const xmlChar* xml(const char* text) {
    return reinterpret_cast<const xmlChar*>(text);
}

void check(int result) {
    if (result < 0) {
        throw std::runtime_error("report description could not be composed");
    }
}

bool allowedInXml(char32_t c) {
    return c == '\t' || c == '\n' || c == '\r' || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

/// The next code point at `at`, advancing past it; U+FFFD for a byte that starts
/// no well-formed UTF-8 sequence (overlong forms and surrogates included).
char32_t nextCodePoint(const std::string& text, std::size_t& at) {
    const auto byte = [&text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, c = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, minimum = 0x10000;
    }
    if (length == 0 || at + length > text.size()) {
        ++at;
        return 0xFFFD;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return 0xFFFD;
        }
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
        ++at;
        return 0xFFFD;
    }
    at += length;
    return c;
}

/// XML cannot carry control characters or malformed UTF-8 at all, and one such
/// byte in a log excerpt would make the reporter refuse the whole report: the
/// former are dropped, the latter become U+FFFD.
std::string xmlSafe(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = nextCodePoint(text, at);
        if (allowedInXml(c)) {
            appendUtf8(out, c);
        }
    }
    return out;
}

void element(xmlTextWriter* writer, const char* name, const std::string& value) {
    check(xmlTextWriterWriteElement(writer, xml(name), xml(xmlSafe(value).c_str())));
}

}  // namespace

std::string IssueReportFile::compose(const IssueReport& report) {
    const std::unique_ptr<xmlBuffer, BufferFree> buffer(xmlBufferCreate());
    if (!buffer) {
        throw std::runtime_error("report description could not be composed");
    }
    {
        // The writer flushes into the buffer when it is freed, so it goes first.
        const std::unique_ptr<xmlTextWriter, WriterFree> writer(xmlNewTextWriterMemory(buffer.get(), 0));
        if (!writer) {
            throw std::runtime_error("report description could not be composed");
        }
        check(xmlTextWriterSetIndent(writer.get(), 1));
        check(xmlTextWriterSetIndentString(writer.get(), xml("    ")));
        check(xmlTextWriterStartDocument(writer.get(), nullptr, "UTF-8", nullptr));
        check(xmlTextWriterStartElement(writer.get(), xml("IssueReport")));
        element(writer.get(), "MailAddress", report.address);
        element(writer.get(), "Subject", report.subject);
        element(writer.get(), "Body", report.body);
        element(writer.get(), "AttachZip", report.attachZip);
        check(xmlTextWriterEndElement(writer.get()));
        check(xmlTextWriterEndDocument(writer.get()));
    }
    return {reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
            static_cast<std::size_t>(xmlBufferLength(buffer.get()))};
}

bool IssueReportFile::write(const std::string& path, const IssueReport& report) {
    std::string text;
    try {
        text = compose(report);
    } catch (const std::exception&) {
        return false;
    }
    // Written beside the target and renamed over it, so that the reporter never
    // reads half a report or the previous one after a failed write.
    const std::string partial = path + ".part";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << text;
        out.close();
        if (!out) {
            std::remove(partial.c_str());
            return false;
        }
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        std::remove(partial.c_str());
        return false;
    }
    return true;
}
