#pragma once

/// Tells one watcher of every draw call about to be made, for measurements of what a frame
/// draws (a benchmark's floor); the program sets none. GUI thread only.
class DrawWatch {
public:
    class Watcher {
    public:
        virtual ~Watcher() = default;
        /// A draw of that mode and vertex count is about to be made into that framebuffer.
        virtual void beforeDraw(unsigned int mode, int vertexCount, int framebuffer) = 0;
    };

    /// None ends the watch; the watcher is not owned.
    static void set(Watcher* watcher);
    static void noteDraw(unsigned int mode, int vertexCount, int framebuffer);
};
