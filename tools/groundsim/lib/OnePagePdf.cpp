#include "tools/groundsim/lib/OnePagePdf.h"

#include <cstdio>
#include <vector>

namespace groundsim {

namespace {

/// The text as a PDF literal string: a backslash or a parenthesis of a client's request ends nothing.
std::string literalString(const std::string& text) {
    std::string out = "(";
    for (const char c : text) {
        if (c == '\\' || c == '(' || c == ')') {
            out += '\\';
        }
        out += c;
    }
    return out + ")";
}

/// One entry of the cross-reference table: exactly 20 bytes, the object's offset in ten digits.
std::string crossReference(std::size_t offset) {
    char entry[24];
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
    return entry;
}

}  // namespace

std::string onePagePdf(const std::string& line) {
    const std::string stream = "BT /F1 12 Tf 72 720 Td " + literalString(line) + " Tj ET";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
        "/Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
    };
    std::string document = "%PDF-1.4\n";
    std::string table = "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (std::size_t i = 0; i < objects.size(); ++i) {
        table += crossReference(document.size());
        document += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t tableOffset = document.size();
    return document + table + "trailer\n<< /Size " + std::to_string(objects.size() + 1) +
           " /Root 1 0 R >>\nstartxref\n" + std::to_string(tableOffset) + "\n%%EOF\n";
}

}  // namespace groundsim
