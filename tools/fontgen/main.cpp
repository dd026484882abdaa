// Renders the program's bitmap fonts, one ".bff" glyph sheet per size key,
// from a TrueType font: kiv_fontgen <font.ttf> <output folder>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include "Zava/Graphics/Drawer/BitmapFontFormat.h"
#include "tools/fontgen/GlyphSheet.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Writes a sibling file first and renames it over the target, so that no half-written sheet stands
// under the final name while writing is under way. The shared folder keeps the rename within one
// file system.
bool writeAtomically(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path temporary = target.string() + ".tmp";
    {
        // The inner scope closes the stream before the rename, since some platforms refuse to
        // rename an open file.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out.good()) {
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
    return !error;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: kiv_fontgen <font.ttf> <output folder>\n";
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. A file that
    // cannot be opened gives an empty vector, which the next check catches. The font object points
    // into these bytes, so they must outlive every use of it.
    const std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo font;
    // The empty test must come first, because the offset lookup reads the data's leading bytes.
    if (ttf.empty() || stbtt_InitFont(&font, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)) == 0) {
        std::cerr << "kiv_fontgen: cannot read the font " << argv[1] << "\n";
        return 1;
    }
    const std::filesystem::path folder(argv[2]);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // The error code is tested and not the return value, which is false also when the folder
    // already exists.
    if (error) {
        std::cerr << "kiv_fontgen: cannot create " << folder << ": " << error.message() << "\n";
        return 1;
    }
    for (const FontSizeKey& size : BitmapFontFormat::SIZE_TABLE) {
        const GlyphSheetSize sheet{size.entry.lineHeight, size.entry.descent, size.entry.cellReference};
        const std::string name = std::string(BitmapFontFormat::NAME_PREFIX) + std::to_string(size.key) + "." +
                                 BitmapFontFormat::EXTENSION;
        // The first failure ends the run; sheets written before it stay in place.
        if (!writeAtomically(folder / name, renderGlyphSheet(font, sheet))) {
            std::cerr << "kiv_fontgen: cannot write " << (folder / name) << "\n";
            return 1;
        }
    }
    return 0;
}
