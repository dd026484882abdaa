/*
 * Converts a text file to a PDF through TextPdfWriter and puts the result at the output path by
 * way of a sibling .tmp file. A wrong argument count exits with 2, a failed read, write or rename
 * with 1.
 */
#include "tools/manualgen/TextPdfWriter.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

// manualgen <source.txt> <output.pdf>: writes the user manual.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: manualgen <source.txt> <output.pdf>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::cerr << "manualgen: cannot read " << argv[1] << "\n";
        return 1;
    }
    std::ostringstream source;
    source << in.rdbuf();
    const std::string temporary = std::string(argv[2]) + ".tmp";
    {
        // The block closes the stream before the rename, so an unfinished PDF is not moved to the
        // target.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << manualgen::TextPdfWriter::write(source.str());
        if (!out.flush()) {
            std::cerr << "manualgen: cannot write " << temporary << "\n";
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[2]) != 0) {
        std::cerr << "manualgen: cannot write " << argv[2] << "\n";
        return 1;
    }
    return 0;
}
