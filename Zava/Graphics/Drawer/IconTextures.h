#pragma once

/// The toolkit's small procedural symbols, drawn in white at the exact pixel size
/// asked for and kept as one texture per kind and size (GUI thread only).
unsigned int getCheckMarkIcon(int size);
unsigned int getWideChevronIcon(int size);
unsigned int getCrossIcon(int size);
unsigned int getDownArrowIcon(int size);
unsigned int getSmallRightTriangleIcon(int size);
unsigned int getUpDownTrianglesIcon(int size);
unsigned int getAircraftFrameIcon(int size);
unsigned int getBackChevronIcon(int size);
unsigned int getLeftArrowIcon(int size);
unsigned int getBarbedArrowIcon(int size);
unsigned int getMinusIcon(int size);
unsigned int getRightTriangleIcon(int size);
unsigned int getPlusIcon(int size);
unsigned int getForwardChevronIcon(int size);
unsigned int getRightArrowIcon(int size);
unsigned int getNarrowChevronIcon(int size);
unsigned int getNarrowBoldChevronIcon(int size);
unsigned int getPathNotchIcon(int size);
unsigned int getPathArrowIcon(int size);
/// The chevron-shaped edge line of a path element, 1 pixel wide (the narrow chevron).
unsigned int getPathEdgeIcon(int size);
/// The same edge, 2 pixels wide.
unsigned int getPathEdgeBoldIcon(int size);
unsigned int getUpArrowBlockIcon(int size);
unsigned int getSquareIcon(int size);
unsigned int getChevronIcon(int size);
unsigned int getUpArrowIcon(int size);

/// The shared 1 x 1 white texture; 0 outside initIconTextures .. releaseIconTextures.
unsigned int getWhiteTexture();
void initIconTextures();
/// Deletes the white texture, every icon texture and every wind-barb texture.
void releaseIconTextures();

class Canvas;

/// The drawing of each icon kind, shared by the getters and the asset generator.
namespace icons {
enum Kind {
    CheckMark,
    WideChevron,
    Cross,
    DownArrow,
    SmallRightTriangle,
    UpDownTriangles,
    AircraftFrame,
    BackChevron,
    LeftArrow,
    BarbedArrow,
    Minus,
    RightTriangle,
    Plus,
    ForwardChevron,
    RightArrow,
    NarrowChevron,
    NarrowBoldChevron,
    PathNotch,
    PathArrow,
    UpArrowBlock,
    Square,
    Chevron,
    UpArrow,
    KindCount
};

/// Canvas width of a kind at a size (the height is always the size).
int canvasWidth(Kind kind, int size);
/// Draws the kind onto a transparent canvas of canvasWidth x size.
void draw(Kind kind, int size, Canvas& canvas);
}  // namespace icons
