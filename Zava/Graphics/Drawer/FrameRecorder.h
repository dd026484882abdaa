#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

/// Holds back what a frame draws and writes it down, so that a frame that would
/// draw exactly what an earlier one drew can put back that one's picture
/// instead; otherwise the held draws are made afterwards, in order, as they
/// would have been. Every window is still drawn once per frame.
///
/// While a record is open, every draw into the frame's framebuffer is held
/// with everything it depends on (program and uniform values, bound textures,
/// viewport, scissor, blend and colour mask, vertices), and so are the frame's
/// clears. Whatever a held draw cannot stand in for ends the holding: the held
/// draws are made at once, the rest of the frame draws straight, and the record
/// counts as incomplete. That is a draw into another framebuffer, a texture
/// content change (upload, copy), state the record does not carry, or a drawer
/// that says so (spoil). The content generation moves at every texture content
/// change, so a frame that reads a changed texture never passes for an old one.
/// GUI thread only.
class FrameRecorder {
public:
    /// One vertex attribute's floats.
    struct Array {
        const void* data;
        std::size_t size;
        int location;
        int components;
    };

    /// Opens a record of draws into the framebuffer.
    static void begin(int framebuffer);
    /// Closes the record; whether it holds the whole frame. Held draws stay held.
    static bool end();
    static bool isRecording();
    /// Makes the held draws.
    static void drawHeld();
    /// Drops the held draws: the frame's picture is already there.
    static void dropHeld();
    /// The frame draws something a record cannot hold: what is held is drawn now
    /// and the rest of the frame draws straight.
    static void spoil();
    /// The last record, valid until the next begin.
    static std::vector<unsigned char> takeRecord();

    /// The framebuffer the program's frames are drawn into; draws anywhere else
    /// change texture content.
    static void setFrameTarget(int framebuffer);
    /// Called before each draw with its mode, vertex count and vertex arrays;
    /// false when the draw is held and must not be made now.
    static bool beforeDraw(unsigned int mode, int vertexCount, std::initializer_list<Array> arrays);
    /// glClear, held while recording a frame.
    static void clear(unsigned int mask);

    /// Called before any change of texture content.
    static void noteTextureContent();
    static std::uint64_t contentGeneration();
    /// Forgets everything tied to a context (a new one may reuse its names).
    static void reset();
};
