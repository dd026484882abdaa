#pragma once

/// One frame of drawing on the calling thread. While a frame is open, consecutive
/// streamed quads of one program, colour and matrix are held back and drawn by one
/// upload and one draw (GlShapes). The drawing layer draws what is held before it
/// draws anything else or changes any state it manages; the end of the frame draws
/// the rest. Code that calls OpenGL itself inside a frame (clears, reads pixels,
/// binds framebuffers) calls flush() first. Frames nest.
class DrawingFrame {
public:
    DrawingFrame();
    ~DrawingFrame();
    DrawingFrame(const DrawingFrame&) = delete;
    DrawingFrame& operator=(const DrawingFrame&) = delete;

    /// Draws what is held back so far.
    static void flush();
};
