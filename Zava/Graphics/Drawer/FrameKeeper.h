#pragma once

#include <array>
#include <cstdint>
#include <vector>

/// Pictures of whole frames, kept off screen with the record of their draws
/// (FrameRecorder), and put back with one framebuffer copy while a frame's
/// record, size, framebuffer and texture content generation equal a kept one's.
/// Two are kept, the last used, so that a frame that flips between two looks (a
/// blinking caret) is put back in both. GUI thread only, with a current GL context.
class FrameKeeper {
public:
    /// What a frame draws, as a record pass found it.
    struct Frame {
        std::vector<unsigned char> record;
        std::uint64_t generation = 0;
        int width = 0;
        int height = 0;
        int framebuffer = 0;
        bool operator==(const Frame&) const = default;
    };

    FrameKeeper() = default;
    ~FrameKeeper();
    FrameKeeper(const FrameKeeper&) = delete;
    FrameKeeper& operator=(const FrameKeeper&) = delete;

    /// Whether this context can keep pictures at all.
    static bool usable();
    /// Copies the kept picture of the frame into the frame's framebuffer, if one is kept.
    bool putBack(const Frame& frame);
    /// Told after a frame whose record is whole was drawn: keeps its picture in place of the least recently used.
    void drawn(Frame frame);
    /// No kept picture is put back again.
    void forget();

    long long putBacks() const { return mPutBacks; }
    long long keeps() const { return mKeeps; }

private:
    struct Picture {
        Frame frame;
        bool valid = false;
        long long lastUse = 0;
        unsigned int framebuffer = 0;
        unsigned int texture = 0;
        int width = 0;
        int height = 0;
    };

    static bool ensureTarget(Picture& picture, int width, int height);
    static void release(Picture& picture);

    std::array<Picture, 2> mPictures;
    long long mUses = 0;
    long long mPutBacks = 0;
    long long mKeeps = 0;
};
