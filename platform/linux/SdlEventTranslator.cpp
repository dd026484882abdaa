/*
 * Translates SDL window, keyboard, mouse and touch events into calls on one input sink. An event
 * enters through dispatch, which logs and rethrows exceptions, and is sorted by type in handle.
 * Mouse events first pass through pointer, which updates the shared position and button state that
 * the sink calls then use; keys are split between keyDown, for control and arrow keys, and
 * textInput, for printable characters. Without a sink the input calls are skipped, yet the window
 * size, the finger tracker and quit requests are still followed.
 */
#include "platform/linux/SdlEventTranslator.h"

#include "Zava/Graphics/GUI/Components/KeyEvent.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Zava_Main/interfaces/TextEncoding.h"
#include "framework/logger/LogModules.h"
#include "framework/logger/Logger.h"
#include "platform/linux/IInputSink.h"

#include <cstring>
#include <exception>
#include <string_view>

namespace kivplatform {

namespace {

using zuz::modules::CORE;

// The arrow codes lie above 255 and textInput leaves out 127, so none of these five codes can be
// mistaken for a typed Latin-1 character.
constexpr int KEY_UP = 257;
constexpr int KEY_DOWN = 258;
constexpr int KEY_LEFT = 259;
constexpr int KEY_RIGHT = 260;
constexpr int KEY_DELETE = 127;
constexpr double ZOOM_PER_PIXEL = 0.005;

// UTF-8 continuation bytes have the form 10xxxxxx; any other byte starts a character. In the pair
// C3 A9, C3 passes and A9 does not.
bool isLeadByte(unsigned char c) {
    return (c & 0xC0) != 0x80;
}

}  // namespace

SdlEventTranslator::SdlEventTranslator(ModifierState modifiers) : mModifiers(std::move(modifiers)) {}

void SdlEventTranslator::setWindowSize(int width, int height) {
    mWindowWidth = width;
    mWindowHeight = height;
}

void SdlEventTranslator::windowSized(int width, int height, bool reported) {
    if (mSizeSource) {
        // A source that answers with a zero or negative size is ignored, and the size passed in is
        // kept.
        const auto [realWidth, realHeight] = mSizeSource();
        if (realWidth > 0 && realHeight > 0) {
            width = realWidth;
            height = realHeight;
        }
    }
    // Compared before setWindowSize overwrites the old values; afterwards the two would always be
    // equal.
    const bool changed = width != mWindowWidth || height != mWindowHeight;
    setWindowSize(width, height);
    if ((reported || changed) && mSink != nullptr) {
        mSink->onScreenResized(width, height);
    }
}

SdlEventTranslator::Result SdlEventTranslator::dispatch(const SDL_Event& event) {
    // Logged with the window's own words and passed on: the main loop ends through its crash path.
    try {
        return handle(event);
    } catch (const std::exception& error) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "WndProcMain caught exception " << error.what() << "!");
        throw;
    } catch (...) {
        ZUZ_LOG(zuz::LOG_ERROR, CORE, "WndProcMain caught unknown exception!");
        throw;
    }
}

SdlEventTranslator::Result SdlEventTranslator::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        if (mSink != nullptr) {
            mSink->onClose();
        }
        return Result::Quit;
    case SDL_WINDOWEVENT:
        // A close request ends the loop just as SDL_QUIT does, and Quit is returned even when no
        // sink is there to hear onClose.
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            if (mSink != nullptr) {
                mSink->onClose();
            }
            return Result::Quit;
        }
        windowEvent(event.window);
        break;
    case SDL_KEYDOWN:
        keyDown(event.key);
        break;
    case SDL_TEXTINPUT:
        textInput(event.text.text);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT && mSink != nullptr) {
            const bool down = event.type == SDL_MOUSEBUTTONDOWN;
            // Must run before the event is built, because it sets the mX and mY that the event
            // carries.
            pointer(event.button.x, event.button.y, down);
            Gui::PointerEvent pointerEvent(1, mX, mY, event.button.which == SDL_TOUCH_MOUSEID, modifierMask());
            if (down) {
                mSink->onMouseDown(pointerEvent);
            } else {
                mSink->onMouseUp(pointerEvent);
            }
        }
        break;
    case SDL_MOUSEMOTION:
        if (mSink != nullptr) {
            pointer(event.motion.x, event.motion.y, (event.motion.state & SDL_BUTTON_LMASK) != 0);
            const int modifiers = modifierMask();
            Gui::PointerEvent pointerEvent(1, mX, mY, event.motion.which == SDL_TOUCH_MOUSEID, modifiers);
            // The button state comes from the motion event itself, so a release that happened
            // outside the window does not leave a drag running. With the left button held, Ctrl
            // decides between zooming and dragging.
            if (!mLeftDown) {
                mSink->onMouseMove(pointerEvent);
            } else if ((modifiers & Gui::MODIFIER_CTRL) != 0) {
                // mY grows upwards, so moving down gives a positive amount: from 300 to 290 is 10
                // pixels, or 0.05.
                mSink->zoomBy((mPreviousY - mY) * ZOOM_PER_PIXEL);
            } else {
                mSink->onMouseDrag(pointerEvent);
            }
        }
        break;
    case SDL_MOUSEWHEEL:
        // The wheel is ignored while Ctrl is held. A flipped direction means SDL reports the
        // opposite sign, which is turned back here so that the sink sees one convention.
        if (mSink != nullptr && (mModifiers() & KMOD_CTRL) == 0 && event.wheel.y != 0) {
            const int notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
            mSink->onMouseWheel(notches);
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        finger(event.tfinger);
        break;
    default:
        break;
    }
    return Result::Continue;
}

void SdlEventTranslator::windowEvent(const SDL_WindowEvent& window) {
    switch (window.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
        windowSized(window.data1, window.data2, true);
        break;
    case SDL_WINDOWEVENT_EXPOSED:
        // The handler runs before the size check, so it still sees the exposure before the sink
        // hears of a resize.
        if (mExposed) {
            mExposed();
        }
        // A window that grew is exposed, also when SDL kept the resize to itself.
        windowSized(mWindowWidth, mWindowHeight, false);
        break;
    case SDL_WINDOWEVENT_LEAVE:
        if (mSink != nullptr) {
            mSink->onMouseCancel();
        }
        break;
    case SDL_WINDOWEVENT_MINIMIZED:
        if (mSink != nullptr) {
            mSink->onMinimized();
        }
        break;
    case SDL_WINDOWEVENT_RESTORED:
        if (mSink != nullptr) {
            mSink->onRestored();
        }
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (mSink != nullptr) {
            // Losing focus takes a visible window out of full screen; a minimized one keeps its
            // mode and is only told of the loss.
            if (!mSink->isWindowMinimized()) {
                mSink->setFullScreen(false);
            } else {
                mSink->onFocusLost();
            }
        }
        break;
    default:
        break;
    }
}

void SdlEventTranslator::keyDown(const SDL_KeyboardEvent& key) {
    if (mSink == nullptr) {
        return;
    }
    const SDL_Keycode sym = key.keysym.sym;
    const Uint16 mod = key.keysym.mod;
    const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
    // Tested before the other keys, so Alt with an arrow or Ctrl combination sends nothing to the
    // sink.
    if ((mod & KMOD_ALT) != 0) {
        if (enter) {
            mSink->setFullScreen(!mSink->isFullScreen());
        }
        // Other Alt combinations are the window manager's, as system keys were.
        return;
    }
    switch (sym) {
    case SDLK_LEFT:
        mSink->onCharacter(KEY_LEFT);
        return;
    case SDLK_UP:
        mSink->onCharacter(KEY_UP);
        return;
    case SDLK_RIGHT:
        mSink->onCharacter(KEY_RIGHT);
        return;
    case SDLK_DOWN:
        mSink->onCharacter(KEY_DOWN);
        return;
    case SDLK_DELETE:
        mSink->onCharacter(KEY_DELETE);
        return;
    // From here to Escape the keys yield no SDL text input, so their character codes are produced
    // by hand.
    case SDLK_BACKSPACE:
        controlCharacter(8);
        return;
    case SDLK_TAB:
        controlCharacter(9);
        return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        controlCharacter(13);
        return;
    case SDLK_ESCAPE:
        controlCharacter(27);
        return;
    default:
        break;
    }
    if ((mod & KMOD_CTRL) == 0) {
        return;
    }
    // The control characters a keyboard makes with Ctrl; the printable keys
    // themselves arrive as text input.
    if (sym >= SDLK_a && sym <= SDLK_z) {
        controlCharacter(sym - SDLK_a + 1);
    } else if (sym == SDLK_LEFTBRACKET) {
        controlCharacter(27);
    } else if (sym == SDLK_BACKSLASH) {
        controlCharacter(28);
    } else if (sym == SDLK_RIGHTBRACKET) {
        controlCharacter(29);
    }
}

// A code that KeyEvent recognises as a command goes out as one, any other as a plain character.
// The sink is used unchecked: keyDown, the caller, has already returned when there is none.
void SdlEventTranslator::controlCharacter(int code) {
    Gui::KeyEvent event(code);
    if (event.command != Gui::KeyEvent::NONE) {
        mSink->onKeyCommand(event);
    } else {
        mSink->onCharacter(code);
    }
}

void SdlEventTranslator::textInput(const char* utf8) {
    if (mSink == nullptr) {
        return;
    }
    // The length is bounded by SDL's fixed text buffer, so the scan cannot run past it.
    const std::string_view text(utf8, strnlen(utf8, SDL_TEXTINPUTEVENT_TEXT_SIZE));
    // One character at a time, so that one beyond Latin-1 is dropped rather
    // than typed as the converter's stand-in.
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start + 1;
        // Takes in the continuation bytes, so that end stops at the next character's first byte or
        // at the end of the text.
        while (end < text.size() && !isLeadByte(static_cast<unsigned char>(text[end]))) {
            ++end;
        }
        const std::string_view character = text.substr(start, end - start);
        const std::string latin1 = utf8ToLatin1(character);
        start = end;
        // A lone "?" is taken as the converter's replacement unless the input was itself a
        // question mark, so a typed "?" gets through.
        if (latin1.size() != 1 || (latin1 == "?" && character != "?")) {
            continue;
        }
        const auto code = static_cast<unsigned char>(latin1[0]);
        // Control codes and 127 belong to keyDown; letting them through here could deliver one key
        // press twice.
        if (code >= 32 && code != 127) {
            mSink->onCharacter(code);
        }
    }
}

// Keeps the previous position for the zoom step and flips y to count from the bottom: with a
// screen height of 600, y 0 becomes 599 and y 599 becomes 0. The caller must have checked the
// sink, whose height is used.
void SdlEventTranslator::pointer(int x, int y, bool leftDown) {
    mPreviousX = mX;
    mPreviousY = mY;
    mLeftDown = leftDown;
    mX = x;
    mY = mSink->getScreenHeight() - y - 1;
}

void SdlEventTranslator::finger(const SDL_TouchFingerEvent& finger) {
    // SDL gives finger positions as fractions of the window, so 0.25 in a window 1000 wide is 250.
    // Unlike the mouse position, y keeps counting from the top.
    const double x = finger.x * mWindowWidth;
    const double y = finger.y * mWindowHeight;
    std::optional<TouchGesture> gesture;
    // The tracker is fed even without a sink, so a finger lifted in the meantime is not remembered
    // as still down.
    if (finger.type == SDL_FINGERDOWN) {
        gesture = mFingers.down(finger.fingerId, x, y);
    } else if (finger.type == SDL_FINGERUP) {
        gesture = mFingers.up(finger.fingerId, x, y);
    } else {
        gesture = mFingers.move(finger.fingerId, x, y);
    }
    if (gesture && mSink != nullptr) {
        mSink->onTouchGesture(*gesture);
    }
}

int SdlEventTranslator::modifierMask() const {
    const SDL_Keymod mod = mModifiers();
    return Gui::makeModifierMask((mod & KMOD_CTRL) != 0, (mod & KMOD_SHIFT) != 0, (mod & KMOD_ALT) != 0);
}

}  // namespace kivplatform
