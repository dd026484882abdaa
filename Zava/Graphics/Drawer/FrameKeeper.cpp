/*
 * Keeps finished frames as textures attached to framebuffers and blits them in either direction.
 * putBack() looks for an equal frame and copies it to the screen side; when it finds none, the
 * caller draws and hands the result to drawn(), which overwrites one slot. A running use counter,
 * raised by both, decides which slot that is.
 */
#include "Zava/Graphics/Drawer/FrameKeeper.h"

#include "Zava/Graphics/Drawer/GlEntryPoints.h"
#include "Zava/Graphics/Drawer/GlExtensions.h"

#include <algorithm>
#include <utility>

namespace {

// Copies the whole picture between two framebuffers; the scissor would clip the copy.
void copyPicture(GLuint from, GLuint to, int width, int height) {
    // Read and draw bindings are saved separately because the caller may have them on different
    // framebuffers.
    GLint readBefore = 0;
    GLint drawBefore = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBefore);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBefore);
    const bool scissor = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glDisable(GL_SCISSOR_TEST);
    gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    gl::glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    gl::glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    gl::glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBefore));
    gl::glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBefore));
    if (scissor) {
        glEnable(GL_SCISSOR_TEST);
    }
}

}  // namespace

FrameKeeper::~FrameKeeper() {
    for (Picture& picture : mPictures) {
        release(picture);
    }
}

bool FrameKeeper::usable() {
    // Held draws are made later with the program, blend and buffer calls of OpenGL 2.0.
    return GlExtensions::init() && GlExtensions::isFramebufferAvailable() && GlExtensions::features().hasGl20 &&
           gl::glBlitFramebuffer != nullptr && gl::glBlendFuncSeparate != nullptr && gl::glActiveTexture != nullptr;
}

bool FrameKeeper::putBack(const Frame& frame) {
    for (Picture& picture : mPictures) {
        if (picture.valid && picture.frame == frame) {
            copyPicture(picture.framebuffer, static_cast<GLuint>(frame.framebuffer), frame.width, frame.height);
            picture.lastUse = ++mUses;
            ++mPutBacks;
            return true;
        }
    }
    return false;
}

// No search for an equal kept frame is made here, so call it after putBack() returned false;
// otherwise both slots could end up with the same picture.
void FrameKeeper::drawn(Frame frame) {
    Picture& picture = *std::min_element(mPictures.begin(), mPictures.end(), [](const Picture& a, const Picture& b) {
        // Orders empty slots before valid ones, then by age. With both valid and last used at 5
        // and 7, the slot at 5 is replaced; if the other is invalid, that one is taken instead.
        return !a.valid ? b.valid : (b.valid && a.lastUse < b.lastUse);
    });
    // On failure the slot has been emptied by release(), so the picture it held before is gone as
    // well.
    picture.valid = ensureTarget(picture, frame.width, frame.height);
    if (picture.valid) {
        copyPicture(static_cast<GLuint>(frame.framebuffer), picture.framebuffer, frame.width, frame.height);
        picture.frame = std::move(frame);
        picture.lastUse = ++mUses;
        ++mKeeps;
    }
}

// The framebuffers and textures stay allocated, so the next frame of the same size reuses them.
void FrameKeeper::forget() {
    for (Picture& picture : mPictures) {
        picture.valid = false;
    }
}

bool FrameKeeper::ensureTarget(Picture& picture, int width, int height) {
    if (picture.framebuffer != 0 && width == picture.width && height == picture.height) {
        return true;
    }
    // A size change rebuilds the target from nothing; release() also zeroes the names, so an early
    // return below leaves an empty slot.
    release(picture);
    if (!usable() || width <= 0 || height <= 0) {
        return false;
    }
    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    glGenTextures(1, &picture.texture);
    glBindTexture(GL_TEXTURE_2D, picture.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(boundTexture));
    GLint boundFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
    gl::glGenFramebuffers(1, &picture.framebuffer);
    gl::glBindFramebuffer(GL_FRAMEBUFFER, picture.framebuffer);
    gl::glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, picture.texture, 0);
    // Checked while the new framebuffer is still bound, since the status call looks at the
    // binding.
    const bool complete = gl::glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    gl::glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(boundFramebuffer));
    if (!complete) {
        release(picture);
        return false;
    }
    picture.width = width;
    picture.height = height;
    return true;
}

void FrameKeeper::release(Picture& picture) {
    if (picture.framebuffer != 0 && gl::glDeleteFramebuffers != nullptr) {
        gl::glDeleteFramebuffers(1, &picture.framebuffer);
    }
    if (picture.texture != 0) {
        glDeleteTextures(1, &picture.texture);
    }
    // Resets the names along with the kept record, so a second release does nothing.
    picture = Picture{};
}
