/*
 * Loads a font sheet into a texture and prints text from it as textured quads. selectSize picks
 * the nearest size and takes its file through readFile, parseHeader and createTexture, which
 * supply the cell grid, character widths and texture that later calls share. Printing belongs
 * between beginPrint and endPrint: layoutText turns characters into quads and drawQuads hands them
 * to the shader. Line breaking is left to the wrapper classes, which are given this font.
 */
#include "Zava/Graphics/Drawer/BitmapFont.h"

#include "Zava/Graphics/Drawer/FrameRecorder.h"
#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlState.h"
#include "Zava/Graphics/Drawer/LineParsingTextWrapper.h"
#include "Zava/Graphics/Drawer/Matrix4.h"
#include "Zava/Graphics/Drawer/PlainTextureShader.h"
#include "Zava/Graphics/Drawer/PrintingTextWrapper.h"
#include "Zava/Graphics/Drawer/TextWrapper.h"
#include "Zava/Graphics/Utils/ResourceFolder.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace {

using zuz::modules::DRAW;
const char* const SOURCE_NAME = "Zava/Graphics/Drawer/BitmapFont";
// Far beyond any texture a driver takes; keeps the size arithmetic in range.
constexpr std::int32_t MAX_IMAGE_SIDE = 65536;

// Reads four bytes, lowest first, so 0, 1, 0, 0 gives 256. Each byte becomes unsigned before its
// shift, as a byte of 128 or more moved up by 24 bits does not fit a signed int. The caller must
// have checked that the bytes exist.
std::int32_t readInt32(const std::vector<std::uint8_t>& bytes, int offset) {
    const auto at = [&](int k) { return static_cast<std::uint32_t>(bytes[static_cast<std::size_t>(offset + k)]); };
    return static_cast<std::int32_t>(at(0) | (at(1) << 8) | (at(2) << 16) | (at(3) << 24));
}

}  // namespace

BitmapFont::BitmapFont() {
    for (const FontSizeKey& size : BitmapFontFormat::SIZE_TABLE) {
        sizeTable.emplace(size.key, size.entry);
    }
}

BitmapFont::~BitmapFont() = default;

// Takes the entry whose line height is nearest to the wanted pixels: with heights 16 and 24, a
// request for 18 takes 16. The comparison is strict, so on a tie, such as 20, the entry met first
// stays. The metrics are set before loading and remain even if the file fails.
void BitmapFont::selectSize(int pixels) {
    double bestDistance = 999999.0;
    // This key is used only if no entry beats the starting distance; at() below throws if the
    // table lacks it.
    std::int32_t chosen = 22;
    for (const auto& [key, entry] : sizeTable) {
        const double distance = std::abs(static_cast<double>(pixels) - static_cast<double>(entry.lineHeight));
        if (bestDistance > distance) {
            chosen = key;
            bestDistance = distance;
        }
    }
    const FontSizeEntry& entry = sizeTable.at(chosen);
    descent = entry.descent;
    lineHeight = entry.lineHeight;
    cellReference = entry.cellReference;
    cellOffset = cellReference - lineHeight;
    load(chosen);
}

void BitmapFont::load(int key) {
    const std::string name = BitmapFontFormat::NAME_PREFIX + std::to_string(key);
    const std::string path =
        resourcePath(std::string(BitmapFontFormat::FOLDER) + name + "." + BitmapFontFormat::EXTENSION);
    if (loadFile(path)) {
        ZUZ_LOG(zuz::LOG_INFO, DRAW, name << " font loaded.");
    } else {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, name << " font not loaded.");
    }
}

// Turns any standard exception from the steps below into a log entry and false. parseHeader has to
// run before createTexture, since it checks that the pixels match the size and sets the format.
bool BitmapFont::loadFile(const std::string& path) {
    try {
        std::vector<std::uint8_t> bytes;
        readFile(path, bytes);
        int imageWidth = 0;
        int imageHeight = 0;
        parseHeader(bytes, imageWidth, imageHeight);
        texture = createTexture(imageWidth, imageHeight, bytes.data() + BitmapFontFormat::HEADER_SIZE, format);
        return true;
    } catch (const std::exception& e) {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "Font file error: " << path << ": " << e.what());
        return false;
    }
}

void BitmapFont::readFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    // A folder or a device would "open" and report a meaningless size.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        throw std::runtime_error("Failed to open font file.");
    }
    std::ifstream file(path, std::ios::binary);
    if (!file.good()) {
        throw std::runtime_error("Failed to open font file.");
    }
    file.seekg(0, std::ios::end);
    // tellg gives -1 on failure, which must be caught before the cast to an unsigned size.
    const std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size < 0) {
        throw std::runtime_error("Failed to read from font file.");
    }
    bytes.resize(static_cast<std::size_t>(size));
    file.read(reinterpret_cast<char*>(bytes.data()), size);
    // A read that ends early sets the fail bit, so a file that shrank meanwhile is rejected too.
    if (!file.good()) {
        file.close();
        throw std::runtime_error("Failed to read from font file.");
    }
}

void BitmapFont::parseHeader(const std::vector<std::uint8_t>& bytes, int& imageWidth, int& imageHeight) {
    if (bytes.size() < 2 || bytes[0] != BitmapFontFormat::MAGIC_1 || bytes[1] != BitmapFontFormat::MAGIC_2) {
        throw std::runtime_error("Does not have the expected header.");
    }
    // The fields below are read from the header, which a short file does not have.
    if (bytes.size() < static_cast<std::size_t>(BitmapFontFormat::HEADER_SIZE)) {
        throw std::runtime_error("unexpected size.");
    }
    imageWidth = readInt32(bytes, BitmapFontFormat::OFFSET_IMAGE_WIDTH);
    imageHeight = readInt32(bytes, BitmapFontFormat::OFFSET_IMAGE_HEIGHT);
    cellWidth = readInt32(bytes, BitmapFontFormat::OFFSET_CELL_WIDTH);
    cellHeight = readInt32(bytes, BitmapFontFormat::OFFSET_CELL_HEIGHT);
    const int bitsPerPixel = static_cast<std::int8_t>(bytes[BitmapFontFormat::OFFSET_BITS_PER_PIXEL]);
    baseChar = static_cast<std::int8_t>(bytes[BitmapFontFormat::OFFSET_BASE_CHAR]);

    // The divisions below and the cell grid need a sheet holding at least one cell.
    if (imageWidth < 1 || imageHeight < 1 || imageWidth > MAX_IMAGE_SIDE || imageHeight > MAX_IMAGE_SIDE ||
        cellWidth < 1 || cellHeight < 1 || cellWidth > imageWidth || cellHeight > imageHeight) {
        throw std::runtime_error("impossible image or cell size.");
    }
    // The first factor is 64 bits wide, so the whole product is: 65536 by 65536 at 4 bytes would
    // overflow an int. A sheet of 256 by 128 at 8 bits needs 32768 bytes plus the header.
    const std::int64_t expected = static_cast<std::int64_t>(bitsPerPixel / 8) * imageHeight * imageWidth +
                                  BitmapFontFormat::HEADER_SIZE;
    if (static_cast<std::int64_t>(bytes.size()) != expected) {
        throw std::runtime_error("unexpected size.");
    }
    // Whole cells only: a sheet 260 wide with cells of 16 has 16 columns, and the last 4 pixels of
    // each row stay unused.
    columns = imageWidth / cellWidth;
    texStepS = static_cast<float>(cellWidth) / static_cast<float>(imageWidth);
    texStepT = static_cast<float>(cellHeight) / static_cast<float>(imageHeight);
    format = formatOfBitsPerPixel(bitsPerPixel);
    for (std::size_t c = 0; c < charWidths.size(); ++c) {
        charWidths[c] = static_cast<std::int8_t>(bytes[BitmapFontFormat::OFFSET_WIDTHS + c]);
    }
}

// The returned codes 1, 2 and 4 are the ones createTexture and beginPrint switch on, so a new
// depth has to be added in all three.
int BitmapFont::formatOfBitsPerPixel(int bits) {
    switch (bits) {
        case 8:
            return 1;
        case 24:
            return 2;
        case 32:
            return 4;
        default:
            throw std::runtime_error("unsupported BPP.");
    }
}

unsigned int BitmapFont::createTexture(int width, int height, const std::uint8_t* pixels, int format) {
    GLenum glFormat = GL_RGBA;
    if (format == 1) {
        glFormat = GL_LUMINANCE;
    } else if (format == 2) {
        glFormat = GL_RGB;
    }
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Nearest filtering and clamping keep texels from being blended with their neighbours or with
    // the opposite edge of the sheet.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    checkGlError(SOURCE_NAME, 329, "");
    // Rows of 8- and 24-bit sheets are packed; the default 4-byte row alignment
    // would read past the end of the file's pixels.
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    FrameRecorder::noteTextureContent();
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(glFormat), width, height, 0, glFormat, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    checkGlError(SOURCE_NAME, 358, "");
    return name;
}

// Sums the advances of all bytes; a line break counts like any other character, so pass single
// lines. The unsigned cast keeps bytes above 127 from becoming negative indexes where char is
// signed.
int BitmapFont::getTextWidth(const std::string& text) const {
    int width = 0;
    for (const char c : text) {
        width += charWidths[static_cast<unsigned char>(c)];
    }
    return width;
}

// Appends two triangles per character and leaves existing quads in place, so several lines can be
// gathered before one drawQuads.
void BitmapFont::layoutText(const std::string& text, int x, int y, GlyphQuads& quads) const {
    if (columns < 1) {
        ZUZ_LOG(zuz::LOG_ERROR, DRAW, "Trying to print with uninitialized font.");
        return;
    }
    // Growing by at least doubling: an exact reserve per line would copy the
    // whole record again for every line appended to it.
    const auto makeRoom = [&](std::vector<float>& values) {
        const std::size_t needed = values.size() + 12 * text.size();
        if (needed > values.capacity()) {
            values.reserve(std::max(needed, 2 * values.capacity()));
        }
    };
    makeRoom(quads.positions);
    makeRoom(quads.texCoords);
    float pen = static_cast<float>(x);
    // The cell reaches below y by cellOffset: y 100 with an offset of 4 and a cell height of 32
    // spans 96 to 128.
    const float bottom = static_cast<float>(y - cellOffset);
    const float top = bottom + static_cast<float>(cellHeight);
    const float w = static_cast<float>(cellWidth);
    for (const char c : text) {
        const unsigned char code = static_cast<unsigned char>(c);
        // With baseChar 32 and 16 columns, 'A' (65) has index 33, which is row 2, column 1.
        const int index = static_cast<int>(code) - baseChar;
        const int row = index / columns;
        const int column = index % columns;
        const float s0 = static_cast<float>(column) * texStepS;
        const float t0 = static_cast<float>(row) * texStepT;
        const float s1 = s0 + texStepS;
        const float t1 = t0 + texStepT;
        quads.positions.insert(quads.positions.end(),
                               {pen, bottom, pen, top, pen + w, bottom, pen, top, pen + w, top, pen + w, bottom});
        // The bottom vertices take the larger t, because rows of the sheet are counted from t = 0
        // at the glyph's top.
        quads.texCoords.insert(quads.texCoords.end(), {s0, t1, s0, t0, s1, t1, s0, t0, s1, t0, s1, t1});
        // The pen moves by the character's own width, not the cell's, so neighbouring quads may
        // overlap.
        pen += static_cast<float>(charWidths[code]);
    }
}

void BitmapFont::drawQuads(const GlyphQuads& quads, const Color& color) const {
    // Six floats make a triangle; taking the shorter array keeps the draw from reading past either
    // one.
    const int triangles = static_cast<int>(std::min(quads.positions.size(), quads.texCoords.size()) / 6);
    if (triangles == 0 || glState == nullptr) {
        return;
    }
    glState->getPlainTextureShader()->drawTexturedTrianglesTinted(quads.positions.data(), quads.texCoords.data(),
                                                                  triangles, color.data());
}

void BitmapFont::print(const std::string& text, int x, int y, const Color& color) const {
    // Reused: the windows print over a hundred lines a frame.
    static thread_local GlyphQuads quads;
    // layoutText only appends, so the previous text has to be cleared; the vectors keep their
    // capacity.
    quads.clear();
    layoutText(text, x, y, quads);
    drawQuads(quads, color);
}

void BitmapFont::bindTexture() const {
    glBindTexture(GL_TEXTURE_2D, texture);
}

// Sets up matrices, texture, blending and shader for the prints that follow. Each call needs a
// matching endPrint, as two matrices are pushed.
void BitmapFont::beginPrint() const {
    GLint viewport[4] = {0, 0, 0, 0};
    glGetIntegerv(GL_VIEWPORT, viewport);
    // One unit is one viewport pixel, with the origin at the bottom left.
    glState->pushProjectionMatrix(
        Matrix4::ortho(0.0f, static_cast<float>(viewport[2]), 0.0f, static_cast<float>(viewport[3]), -1.0f, 1.0f));
    // Pending quads go out before the depth test, texture, blend mode and shader change.
    GlShapes::flushPendingQuads();
    glDisable(GL_DEPTH_TEST);
    glState->pushModelViewMatrix(Matrix4());
    bindTexture();
    switch (format) {
        case 1:
            glState->setBlendMode(2);
            break;
        case 2:
            glState->setBlendMode(0);
            break;
        case 4:
            glState->setBlendMode(4);
            break;
        default:
            break;
    }
    glState->usePlainTextureShader();
}

// Pops just the two matrices; depth test, texture, blend mode and shader stay as beginPrint left
// them.
void BitmapFont::endPrint() const {
    glState->popProjectionMatrix();
    glState->popModelViewMatrix();
}

int BitmapFont::getMaxLineWidth(const std::string& text) const {
    std::vector<std::string> lines;
    // The largest int as limit means that width never forces a break. Text that yields no lines
    // gives 0.
    LineParsingTextWrapper wrapper(this, text, std::numeric_limits<std::int32_t>::max(), lines);
    wrapper.process();
    int widest = 0;
    for (const std::string& line : lines) {
        widest = std::max(widest, getTextWidth(line));
    }
    return widest;
}

int BitmapFont::getWrappedLineCount(const std::string& text, int maxWidth) const {
    TextWrapper wrapper(this, text, maxWidth);
    return wrapper.getLineCount();
}

int BitmapFont::getWrappedHeight(const std::string& text, int maxWidth) const {
    // Three lines at a line height of 18 give 54.
    return lineHeight * getWrappedLineCount(text, maxWidth);
}

int BitmapFont::wrapLines(const std::string& text, int maxWidth, int mode, std::vector<std::string>& lines) const {
    LineParsingTextWrapper wrapper(this, text, maxWidth, lines);
    // The mode has to be set before process does the wrapping.
    wrapper.setWrapMode(mode);
    wrapper.process();
    return static_cast<int>(lines.size());
}

int BitmapFont::printWrapped(const std::string& text, int x, int y, const Color& color, int maxWidth,
                             int mode) const {
    PrintingTextWrapper wrapper(this, text, maxWidth);
    wrapper.setWrapMode(mode);
    // The result is whatever the wrapper's print returns; beginPrint must already be in effect, as
    // this method sets no drawing state.
    return wrapper.print(x, y, color);
}
