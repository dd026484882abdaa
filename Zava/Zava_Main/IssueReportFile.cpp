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

void element(xmlTextWriter* writer, const char* name, const std::string& value) {
    check(xmlTextWriterWriteElement(writer, xml(name), xml(value.c_str())));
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
