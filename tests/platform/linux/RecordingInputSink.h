/*
 * Turns the input callbacks into short texts in one list, so that a test can compare both order
 * and content with a plain vector of strings. The callbacks format their arguments and hand the
 * text to one private function, which either records it or throws. The questions about screen
 * height, full screen and minimizing are answered from public fields and leave no entry.
 */
#pragma once

#include "Zava/Graphics/GUI/Components/KeyEvent.h"
#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Zava_Main/interfaces/TouchGesture.h"
#include "platform/linux/IInputSink.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kivtest {

/// Notes every call as one short text ("char 97", "down 10,789 touch ctrl").
class RecordingInputSink : public kivplatform::IInputSink {
public:
    int screenHeight = 800;
    bool fullScreen = false;
    bool minimized = false;
    /// Calls of this kind ("char", "down", ...) throw.
    std::string throwOn;
    std::vector<std::string> calls;

    int getScreenHeight() override { return screenHeight; }
    void onCharacter(int code) override { note("char " + std::to_string(code)); }
    void onKeyCommand(Gui::KeyEvent& event) override { note("command " + std::to_string(event.command)); }
    void onMouseDown(Gui::PointerEvent& event) override { note(pointer("down", event)); }
    void onMouseUp(Gui::PointerEvent& event) override { note(pointer("up", event)); }
    void onMouseDrag(Gui::PointerEvent& event) override { note(pointer("drag", event)); }
    void onMouseMove(Gui::PointerEvent& event) override { note(pointer("move", event)); }
    void onMouseWheel(double notches) override { note("wheel " + number(notches)); }
    void onMouseCancel() override { note("cancel"); }
    void zoomBy(double delta) override { note("zoom " + number(delta)); }
    void onTouchGesture(const TouchGesture& g) override {
        note("gesture " + std::to_string(g.phase) + " " + number(g.x1) + "," + number(g.y1) + " " + number(g.x2) +
             "," + number(g.y2));
    }
    void onScreenResized(int width, int height) override {
        note("resized " + std::to_string(width) + "x" + std::to_string(height));
    }
    bool isFullScreen() override { return fullScreen; }
    void setFullScreen(bool on) override {
        // Set before the note, so isFullScreen gives the new state even when the note throws.
        fullScreen = on;
        note(on ? "full screen on" : "full screen off");
    }
    bool isWindowMinimized() override { return minimized; }
    void onFocusLost() override { note("focus lost"); }
    void onMinimized() override { note("minimized"); }
    void onRestored() override { note("restored"); }
    void onClose() override { note("close"); }

private:
    // A stream writes up to six significant digits without trailing zeros, so a zoom reads "-0.2"
    // where std::to_string would give "-0.200000".
    static std::string number(double value) {
        std::ostringstream text;
        text << value;
        return text.str();
    }

    // " touch" comes before " ctrl" when both apply, and other modifiers are not written.
    static std::string pointer(const char* kind, const Gui::PointerEvent& e) {
        std::string text = std::string(kind) + " " + std::to_string(e.x) + "," + std::to_string(e.y);
        if (e.isTouch) {
            text += " touch";
        }
        if ((e.modifiers & Gui::MODIFIER_CTRL) != 0) {
            text += " ctrl";
        }
        return text;
    }

    void note(const std::string& call) {
        // rfind from position 0 tests for a prefix: "char" refuses every character, "char 259"
        // only texts that begin so. An empty throwOn is ruled out first, since it is a prefix of
        // any text. The throw comes before the push, so a refused call is not in the list.
        if (!throwOn.empty() && call.rfind(throwOn, 0) == 0) {
            throw std::runtime_error("refused " + call);
        }
        calls.push_back(call);
    }
};

}  // namespace kivtest
