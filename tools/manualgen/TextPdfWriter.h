#pragma once

#include <string>
#include <vector>

namespace manualgen {

/// Lays a plain-text document out on A4 pages and writes it as a PDF with the
/// standard fonts, so that the manual needs no typesetting package to build.
/// The source: "# " starts the title, "## " a section, "- " a bullet point, an
/// empty line ends a paragraph; other lines join the paragraph they are in.
class TextPdfWriter {
public:
    /// The PDF's bytes for the source text.
    static std::string write(const std::string& source);

    /// One laid-out line: its font ("F1" body, "F2" bold), size and indent in points.
    struct Line {
        std::string font;
        double size = 0.0;
        double indent = 0.0;
        std::string text;
        /// Extra space above the line, in points.
        double spaceAbove = 0.0;
    };
    /// The lines of the source, wrapped to the page's text width.
    static std::vector<Line> layOut(const std::string& source);
};

}  // namespace manualgen
