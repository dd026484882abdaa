/*
 * Turns lightly marked-up text into the bytes of a complete PDF. layOut gathers source lines into
 * paragraphs and wraps them into positioned Line records, pageStreams turns those into one content
 * stream per page, and write packs the streams into numbered objects followed by the
 * cross-reference table. Wrapping counts characters before escaping, so layout has to come first.
 * Nothing is kept between calls.
 */
#include "tools/manualgen/TextPdfWriter.h"

#include <cstdio>
#include <sstream>
#include <utility>

namespace manualgen {

namespace {

// A4 in points. The MediaBox text in write repeats these two numbers and has to change with them.
constexpr double kPageWidth = 595.0;
constexpr double kPageHeight = 842.0;
constexpr double kMargin = 56.0;
constexpr double kTextWidth = kPageWidth - 2 * kMargin;
// Courier and Courier-Bold advance every character by 0.6 em, so wrapping needs no metrics table.
constexpr double kCharacterWidthEm = 0.6;
constexpr double kBodySize = 10.5;
constexpr double kSectionSize = 14.0;
constexpr double kTitleSize = 20.0;
constexpr double kBulletIndent = 14.0;

// Splits on any run of whitespace, so repeated spaces and tabs in the source do not survive into
// the PDF.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        result.push_back(word);
    }
    return result;
}

// Fills lines greedily and appends them to out. The style supplies font, size and indent; its text
// and spaceAbove are replaced for the lines made here.
void wrap(const std::string& text, TextPdfWriter::Line style, double firstSpace, std::vector<TextPdfWriter::Line>& out,
          const std::string& firstPrefix = {}) {
    // Body text gets 483 / 6.3, cut to 76 characters. A bullet gets 469 / 6.3, cut to 74, and its
    // "- " prefix counts towards them.
    const auto perLine = static_cast<std::size_t>((kTextWidth - style.indent) / (style.size * kCharacterWidthEm));
    std::string line = firstPrefix;
    bool hasWords = false;
    bool first = true;
    const auto flush = [&] {
        TextPdfWriter::Line made = style;
        made.text = line;
        made.spaceAbove = first ? firstSpace : 0.0;
        out.push_back(made);
        // Lines after the first start under the first one's text, past its prefix.
        line = std::string(firstPrefix.size(), ' ');
        hasWords = false;
        first = false;
    };
    for (const std::string& word : words(text)) {
        // The hasWords test keeps a word longer than perLine from flushing an empty line first;
        // such a word is placed unbroken.
        if (hasWords && line.size() + 1 + word.size() > perLine) {
            flush();
        }
        if (hasWords) {
            line += ' ';
        }
        line += word;
        hasWords = true;
    }
    // Text without words adds no line, not even its prefix.
    if (hasWords) {
        flush();
    }
}

// Parentheses delimit a PDF string and the backslash escapes within it, so all three need a
// backslash in front. Other bytes map one to one, which keeps the widths that wrap counted.
std::string escaped(const std::string& text) {
    std::string result;
    for (const char c : text) {
        if (c == '(' || c == ')' || c == '\\') {
            result += '\\';
        }
        // The standard fonts' encoding has no UTF-8: anything outside ASCII becomes a question mark.
        result += (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) ? '?' : c;
    }
    return result;
}

std::vector<std::string> pageStreams(const std::vector<TextPdfWriter::Line>& lines) {
    std::vector<std::string> pages;
    std::ostringstream page;
    // PDF coordinates start at the bottom left, so y begins at 786 and falls as lines are added.
    double y = kPageHeight - kMargin;
    bool empty = true;
    for (const TextPdfWriter::Line& line : lines) {
        const double advance = line.spaceAbove + line.size * 1.35;
        // A baseline that would drop below the bottom margin moves to a new page. Body lines
        // advance 14.175 points, so 51 of them fit when none has extra space above.
        if (!empty && y - advance < kMargin) {
            pages.push_back(page.str());
            page.str({});
            y = kPageHeight - kMargin;
        }
        y -= empty ? line.size * 1.35 : advance;
        char position[64];
        std::snprintf(position, sizeof position, "%.2f %.2f", kMargin + line.indent, y);
        // BT resets the text position, so the Td operands act as page coordinates, not as a step
        // from the previous line.
        page << "BT /" << line.font << ' ' << line.size << " Tf " << position << " Td (" << escaped(line.text)
             << ") Tj ET\n";
        empty = false;
    }
    // Runs even when there were no lines, so an empty source still yields a one-page document.
    pages.push_back(page.str());
    return pages;
}

}  // namespace

std::vector<TextPdfWriter::Line> TextPdfWriter::layOut(const std::string& source) {
    std::vector<Line> lines;
    std::string paragraph;
    bool bullet = false;
    // Emits the gathered paragraph, if there is one, and resets the state, so calling it with
    // nothing pending is harmless.
    const auto endParagraph = [&] {
        if (!paragraph.empty()) {
            if (bullet) {
                wrap(paragraph, Line{"F1", kBodySize, kBulletIndent, {}, 0.0}, 3.0, lines, "- ");
            } else {
                wrap(paragraph, Line{"F1", kBodySize, 0.0, {}, 0.0}, 6.0, lines);
            }
        }
        paragraph.clear();
        bullet = false;
    };
    std::istringstream in(source);
    for (std::string raw; std::getline(in, raw);) {
        // Drops the carriage return of a CRLF ending; otherwise a blank line would contain "\r"
        // and be taken for text.
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
        }
        // rfind with position 0 is a starts-with test. "## " does not match here, because its
        // second character is not a space.
        if (raw.rfind("# ", 0) == 0) {
            endParagraph();
            wrap(raw.substr(2), Line{"F2", kTitleSize, 0.0, {}, 0.0}, 0.0, lines);
        } else if (raw.rfind("## ", 0) == 0) {
            endParagraph();
            wrap(raw.substr(3), Line{"F2", kSectionSize, 0.0, {}, 0.0}, 14.0, lines);
        } else if (raw.rfind("- ", 0) == 0) {
            // Must precede the two assignments, as it clears both the paragraph and the bullet
            // flag.
            endParagraph();
            paragraph = raw.substr(2);
            bullet = true;
        } else if (raw.find_first_not_of(" \t") == std::string::npos) {
            endParagraph();
        } else {
            // The bullet flag is left alone, so a following line continues its bullet. An indented
            // "- " also lands here and joins as plain text.
            paragraph += (paragraph.empty() ? "" : " ") + raw;
        }
    }
    // The last paragraph may have no blank line after it to end it.
    endParagraph();
    return lines;
}

std::string TextPdfWriter::write(const std::string& source) {
    const std::vector<std::string> pages = pageStreams(layOut(source));
    // Objects: 1 catalogue, 2 page tree, 3 and 4 the fonts, then a page and its content for each page.
    std::vector<std::string> objects;
    std::string kids;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        // Pages take the odd numbers from 5 and their contents the even ones from 6: two pages
        // give kids 5 and 7 with contents 6 and 8.
        kids += std::to_string(5 + 2 * i) + " 0 R ";
    }
    // An object's number is its place in this vector plus one, so the order of these push_back
    // calls must match the references in the text.
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>");
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Courier-Bold >>");
    for (std::size_t i = 0; i < pages.size(); ++i) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R "
                          "/F2 4 0 R >> >> /Contents " +
                          std::to_string(6 + 2 * i) + " 0 R >>");
        // Length covers the stream's bytes alone, without the "stream" and "endstream" keywords.
        objects.push_back("<< /Length " + std::to_string(pages[i].size()) + " >>\nstream\n" + pages[i] +
                          "endstream");
    }
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it is the byte where the object starts; the
        // first one is 9, just past the header line.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // The extra entry is the free object 0 that heads the table; with two pages there are 8
    // objects and the count is 9.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char entry[32];
        // The format requires entries of exactly 20 bytes, which the space before the newline
        // completes.
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", offset);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace manualgen
