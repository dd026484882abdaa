/*
 * Feeds hand-built SDL events to a translator and compares the calls that reach a recording sink,
 * written as text such as "down 0,799", with an expected list. Builder functions fill in the event
 * fields that a case depends on, a table runs short event sequences through one shared test body,
 * and separate tests cover closing, a translator without a sink, real window sizes and throwing
 * handlers. The events of a case pass through the same translator in order, so finger positions
 * carry over from one event to the next. Comparing the whole list also catches calls that should
 * not have been made.
 */
#include "platform/linux/SdlEventTranslator.h"

#include "tests/platform/linux/RecordingInputSink.h"
#include "tests/support/CapturingLogWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

using kivplatform::SdlEventTranslator;

namespace {

// Key cases carry their modifiers in the event itself: ctrl_commands passes KMOD_LCTRL or
// KMOD_RCTRL here, leaves held at KMOD_NONE and still expects "command 0" to "command 3". Ctrl
// with a letter that has no command gives the control code, so Ctrl+b is 2 and Ctrl+z is 26. A
// plain letter expects no call, because SDL delivers it again as a text event.
SDL_Event keyDown(SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

// Takes UTF-8, while the sink expects Latin-1 codes. The bytes C3 A9 become 233; the euro sign E2
// 82 AC has no Latin-1 code and adds no call. A lone C3 or a stray 80 is dropped, but the b in
// front of the 80 still arrives as 98.
SDL_Event text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // strncpy fills the unused part of its range with zeros, which ends the short strings used
    // here. The limit of one less than the array keeps the copy off the last byte.
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    return e;
}

// SDL counts y from the top and the sink expects it from the bottom, so y 0 becomes 799 and y 799
// becomes 0. Passing SDL_TOUCH_MOUSEID as which marks a mouse event that SDL made from a touch,
// and the expected call then ends in "touch". Right and middle buttons expect no call.
SDL_Event button(Uint32 type, int x, int y, Uint32 which = 0, Uint8 which_button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.button = which_button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The button mask in the event decides between "move" and "drag": move_and_drag expects a drag
// without a button-down event before it. With Ctrl held the drag becomes a zoom instead, and going
// up from y 100 to y 60 gives "zoom -0.2".
SDL_Event motion(int x, int y, bool leftDown, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    e.motion.state = leftDown ? SDL_BUTTON_LMASK : 0;
    return e;
}

// SDL_MOUSEWHEEL_FLIPPED means that the sign is reversed, so a flipped 1 must arrive as -1. A
// wheel event with y 0 expects no call.
SDL_Event wheel(int y, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = y;
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

// For SDL_WINDOWEVENT_SIZE_CHANGED, data1 is the width and data2 the height; the other window
// events used here leave both at 0.
SDL_Event window(SDL_WindowEventID id, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// Finger positions are fractions of the window, from 0 to 1. With the window set to 1000 by 500,
// (0.1, 0.3) becomes 100,150; unlike the mouse's y, this one is not flipped.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// One row of the table: the events to send and the exact calls they must cause together. The two
// lists need not be equally long, since many events cause no call; an empty calls list states that
// nothing may reach the sink.
struct TranslationCase {
    const char* name;
    std::vector<SDL_Event> events;
    std::vector<std::string> calls;
    // Modifiers reported as held while the events run, used for mouse and wheel events, which have
    // no modifier field of their own. It comes last with a default so that most rows can leave it
    // out.
    SDL_Keymod held = KMOD_NONE;
};

class SdlEventTranslatorTest : public ::testing::TestWithParam<TranslationCase> {};

// The finger row shows how state builds up. Finger 7 alone causes no call, but its move to 100,150
// is remembered. Finger 9 landing at 500,250 starts the gesture (phase 1), its move to 600,250
// continues it (phase 0), and lifting finger 7 at 200,200 ends it (phase 2) with the lifting
// position. Finger 9 moving on alone is silent again. With three fingers down, no further gesture
// call is expected, not even when the third lifts.
TEST_P(SdlEventTranslatorTest, Translates) {
    const TranslationCase& c = GetParam();
    kivtest::RecordingInputSink sink;
    // The modifier state is handed in as a function, so a case can hold Ctrl without a real
    // keyboard.
    SdlEventTranslator translator([held = c.held] { return held; });
    translator.setSink(&sink);
    // Needed to scale the finger positions. The mouse rows expect 799 - y although the height set
    // here is 500, so their flip does not use this height.
    translator.setWindowSize(1000, 500);
    for (const SDL_Event& event : c.events) {
        // Holds for ignored events too: an event that causes no call must still keep the loop
        // running.
        EXPECT_EQ(translator.dispatch(event), SdlEventTranslator::Result::Continue);
    }
    EXPECT_EQ(sink.calls, c.calls);
}

// Gui::KeyEvent commands: 0 select all, 1 copy, 2 paste, 3 cut.
INSTANTIATE_TEST_SUITE_P(
    Table, SdlEventTranslatorTest,
    ::testing::Values(
        TranslationCase{"cursor_keys",
                        {keyDown(SDLK_LEFT), keyDown(SDLK_UP), keyDown(SDLK_RIGHT), keyDown(SDLK_DOWN),
                         keyDown(SDLK_DELETE)},
                        {"char 259", "char 257", "char 260", "char 258", "char 127"}},
        TranslationCase{"control_keys",
                        {keyDown(SDLK_BACKSPACE), keyDown(SDLK_TAB), keyDown(SDLK_RETURN), keyDown(SDLK_KP_ENTER),
                         keyDown(SDLK_ESCAPE)},
                        {"char 8", "char 9", "char 13", "char 13", "char 27"}},
        TranslationCase{"ctrl_commands",
                        {keyDown(SDLK_a, KMOD_LCTRL), keyDown(SDLK_c, KMOD_LCTRL), keyDown(SDLK_v, KMOD_RCTRL),
                         keyDown(SDLK_x, KMOD_LCTRL)},
                        {"command 0", "command 1", "command 2", "command 3"}},
        TranslationCase{"ctrl_letters_without_command",
                        {keyDown(SDLK_b, KMOD_LCTRL), keyDown(SDLK_z, KMOD_LCTRL), keyDown(SDLK_LEFTBRACKET, KMOD_LCTRL),
                         keyDown(SDLK_BACKSLASH, KMOD_LCTRL), keyDown(SDLK_RIGHTBRACKET, KMOD_LCTRL)},
                        {"char 2", "char 26", "char 27", "char 28", "char 29"}},
        TranslationCase{"plain_letters_come_as_text", {keyDown(SDLK_a), keyDown(SDLK_F1)}, {}},
        TranslationCase{"alt_return_toggles_full_screen",
                        {keyDown(SDLK_RETURN, KMOD_LALT), keyDown(SDLK_RETURN, KMOD_RALT), keyDown(SDLK_F4, KMOD_LALT)},
                        {"full screen on", "full screen off"}},
        TranslationCase{"text_to_latin1", {text("a\xC3\xA9\xE2\x82\xAC?")}, {"char 97", "char 233", "char 63"}},
        TranslationCase{"broken_text_dropped", {text("\xC3"), text("b\x80")}, {"char 98"}},
        TranslationCase{"y_flipped_at_the_edges",
                        {button(SDL_MOUSEBUTTONDOWN, 0, 0), button(SDL_MOUSEBUTTONUP, 5, 799)},
                        {"down 0,799", "up 5,0"}},
        TranslationCase{"touch_flag",
                        {button(SDL_MOUSEBUTTONDOWN, 1, 10, SDL_TOUCH_MOUSEID), motion(2, 10, true, SDL_TOUCH_MOUSEID),
                         button(SDL_MOUSEBUTTONUP, 2, 10, SDL_TOUCH_MOUSEID)},
                        {"down 1,789 touch", "drag 2,789 touch", "up 2,789 touch"}},
        TranslationCase{"other_buttons_ignored",
                        {button(SDL_MOUSEBUTTONDOWN, 1, 1, 0, SDL_BUTTON_RIGHT),
                         button(SDL_MOUSEBUTTONUP, 1, 1, 0, SDL_BUTTON_MIDDLE)},
                        {}},
        TranslationCase{"move_and_drag", {motion(3, 0, false), motion(4, 0, true)}, {"move 3,799", "drag 4,799"}},
        TranslationCase{"ctrl_drag_zooms",
                        {button(SDL_MOUSEBUTTONDOWN, 0, 100), motion(0, 60, true)},
                        {"down 0,699 ctrl", "zoom -0.2"},
                        KMOD_LCTRL},
        TranslationCase{"wheel", {wheel(1), wheel(-2), wheel(1, true), wheel(0)}, {"wheel 1", "wheel -2", "wheel -1"}},
        TranslationCase{"wheel_with_ctrl_ignored", {wheel(1)}, {}, KMOD_LCTRL},
        TranslationCase{"leave_cancels", {window(SDL_WINDOWEVENT_LEAVE)}, {"cancel"}},
        TranslationCase{"resize", {window(SDL_WINDOWEVENT_SIZE_CHANGED, 640, 480)}, {"resized 640x480"}},
        TranslationCase{"focus_lost_leaves_full_screen", {window(SDL_WINDOWEVENT_FOCUS_LOST)}, {"full screen off"}},
        TranslationCase{"minimise_and_restore",
                        {window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_RESTORED)},
                        {"minimized", "restored"}},
        TranslationCase{"fingers_1_2_1_0",
                        {finger(SDL_FINGERDOWN, 7, 0.1F, 0.2F), finger(SDL_FINGERMOTION, 7, 0.1F, 0.3F),
                         finger(SDL_FINGERDOWN, 9, 0.5F, 0.5F), finger(SDL_FINGERMOTION, 9, 0.6F, 0.5F),
                         finger(SDL_FINGERUP, 7, 0.2F, 0.4F), finger(SDL_FINGERMOTION, 9, 0.7F, 0.5F),
                         finger(SDL_FINGERUP, 9, 0.7F, 0.5F)},
                        {"gesture 1 100,150 500,250", "gesture 0 100,150 600,250", "gesture 2 200,200 600,250"}},
        TranslationCase{"three_fingers_make_no_gesture",
                        {finger(SDL_FINGERDOWN, 1, 0, 0), finger(SDL_FINGERDOWN, 2, 0.1F, 0),
                         finger(SDL_FINGERDOWN, 3, 0.2F, 0), finger(SDL_FINGERMOTION, 3, 0.3F, 0),
                         finger(SDL_FINGERUP, 3, 0.3F, 0)},
                        {"gesture 1 0,0 100,0"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The counterpart of focus_lost_leaves_full_screen: the same event gives "full screen off" when
// the sink is not minimized and "focus lost" when it is.
TEST(SdlEventTranslator, FocusLostWhileMinimizedReachesTheController) {
    kivtest::RecordingInputSink sink;
    sink.minimized = true;
    SdlEventTranslator translator([] { return KMOD_NONE; });
    translator.setSink(&sink);
    translator.dispatch(window(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_EQ(sink.calls, std::vector<std::string>{"focus lost"});
}

// A window close and SDL_QUIT take the same path. Sending both gives two "close" calls, so the
// translator does not merge repeated requests; a handler must cope with a second one.
TEST(SdlEventTranslator, CloseRequestAndQuitRunTheClosingSequenceAndEndTheLoop) {
    kivtest::RecordingInputSink sink;
    SdlEventTranslator translator([] { return KMOD_NONE; });
    translator.setSink(&sink);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_EQ(translator.dispatch(window(SDL_WINDOWEVENT_CLOSE)), SdlEventTranslator::Result::Quit);
    EXPECT_EQ(translator.dispatch(quit), SdlEventTranslator::Result::Quit);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"close", "close"}));
}

// No setSink call is made here, so input must be dropped quietly. The exposed handler is separate
// from the sink and still runs, once for the single exposure, and a close request still ends the
// loop.
TEST(SdlEventTranslator, WithoutAControllerOnlyQuitMatters) {
    SdlEventTranslator translator([] { return KMOD_NONE; });
    int exposed = 0;
    translator.setExposedHandler([&] { ++exposed; });
    EXPECT_EQ(translator.dispatch(keyDown(SDLK_LEFT)), SdlEventTranslator::Result::Continue);
    EXPECT_EQ(translator.dispatch(button(SDL_MOUSEBUTTONDOWN, 1, 1)), SdlEventTranslator::Result::Continue);
    EXPECT_EQ(translator.dispatch(window(SDL_WINDOWEVENT_EXPOSED)), SdlEventTranslator::Result::Continue);
    EXPECT_EQ(translator.dispatch(window(SDL_WINDOWEVENT_CLOSE)), SdlEventTranslator::Result::Quit);
    EXPECT_EQ(exposed, 1);
}

// SDL takes a full-screen request that no window manager answers as granted: it reports the display's size
// and later drops the resize that brings the window to that size. Only the window system knows the truth.
TEST(SdlEventTranslator, TheControllerLearnsEveryRealSizeOfTheWindow) {
    kivtest::RecordingInputSink sink;
    SdlEventTranslator translator([] { return KMOD_NONE; });
    translator.setSink(&sink);
    translator.setWindowSize(1280, 800);
    std::pair<int, int> real{1280, 800};
    // Captured by reference, so that the test can change the window system's answer between
    // events.
    translator.setWindowSizeSource([&real] { return real; });

    // The event claims 1920x1080 while the source still says 1280x800. The source wins, and the
    // size is passed on even though it equals the one set before; the exposure after it finds
    // nothing new and stays silent.
    translator.dispatch(window(SDL_WINDOWEVENT_SIZE_CHANGED, 1920, 1080));
    translator.dispatch(window(SDL_WINDOWEVENT_EXPOSED));
    real = {1920, 1080};
    translator.dispatch(window(SDL_WINDOWEVENT_EXPOSED));
    translator.dispatch(window(SDL_WINDOWEVENT_EXPOSED));
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"resized 1280x800", "resized 1920x1080"}))
        << "an exposure tells only a size that changed";

    sink.calls.clear();
    // A size of 0 by 0 stands for a source that cannot answer, and the translator then falls back
    // to the size in the event.
    real = {0, 0};
    translator.dispatch(window(SDL_WINDOWEVENT_SIZE_CHANGED, 1024, 768));
    EXPECT_EQ(sink.calls, std::vector<std::string>{"resized 1024x768"}) << "no answer: the event's size";
}

// The exception must be logged once at error level and then leave dispatch, so the caller sees it.
// The sink refuses the a of "ab", and the b must not follow.
TEST(SdlEventTranslator, AThrowingHandlerIsLoggedAndPassedOn) {
    kivtest::CapturingLogWriter log;
    kivtest::RecordingInputSink sink;
    sink.throwOn = "char 97";
    SdlEventTranslator translator([] { return KMOD_NONE; });
    translator.setSink(&sink);
    EXPECT_THROW(translator.dispatch(text("ab")), std::runtime_error);
    EXPECT_TRUE(sink.calls.empty()) << "the rest of the event is not delivered";
    ASSERT_EQ(log.lines().size(), 1U);
    EXPECT_EQ(log.lines()[0].level, zuz::LOG_ERROR);
    EXPECT_EQ(log.lines()[0].text, "WndProcMain caught exception refused char 97!\n");

    // Cleared so that the count of one below covers the second failure alone. Here dispatch must
    // throw instead of returning Result::Quit.
    log.clear();
    sink.throwOn = "close";
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_THROW(translator.dispatch(quit), std::runtime_error) << "a failed close is no clean end";
    ASSERT_EQ(log.lines().size(), 1U);
    EXPECT_EQ(log.lines()[0].text, "WndProcMain caught exception refused close!\n");
}

// Throws an int, which a handler for std::exception does not catch. It has no message to log, so a
// fixed text is expected, and the exception must leave dispatch still as an int.
TEST(SdlEventTranslator, AnUnknownExceptionIsLoggedAndPassedOn) {
    kivtest::CapturingLogWriter log;
    struct ThrowingSink final : kivtest::RecordingInputSink {
        void onCharacter(int) override { throw 7; }
    } sink;
    SdlEventTranslator translator([] { return KMOD_NONE; });
    translator.setSink(&sink);
    EXPECT_THROW(translator.dispatch(text("a")), int);
    ASSERT_EQ(log.lines().size(), 1U);
    EXPECT_EQ(log.lines()[0].level, zuz::LOG_ERROR);
    EXPECT_EQ(log.lines()[0].text, "WndProcMain caught unknown exception!\n");
}

}  // namespace
