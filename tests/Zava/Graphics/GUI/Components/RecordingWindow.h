/*
 * Lets a test watch a window from outside: the overrides count or store what arrives and also run
 * the base class, so the window keeps its normal behaviour.
 */
#pragma once

#include "Zava/Graphics/GUI/Components/PointerEvent.h"
#include "Zava/Graphics/GUI/Components/Window.h"

#include <string>
#include <vector>

/// A window that counts what reaches it: clicks, presses, focus news, moves
/// with the cover flag they came with, wheel steps, layouts and rescales.
class RecordingWindow : public Gui::Window {
public:
    explicit RecordingWindow(std::string name = "RecordingWindow") : mName(std::move(name)) {}

    std::string className() const override { return mName; }
    void onClick(Gui::PointerEvent& event) override {
        ++clicks;
        Window::onClick(event);
    }
    void mouseDown(Gui::PointerEvent& event) override {
        ++presses;
        Window::mouseDown(event);
    }
    void mouseMove(Gui::PointerEvent& event) override {
        ++moves;
        coveredOnLastMove = event.coveredAbove;
        Window::mouseMove(event);
        // Worked out after the base call, but from the flag saved before it. A pointer inside the
        // window still gives false when something above covers it.
        hover = hitTest(event.x, event.y) && !coveredOnLastMove;
    }
    bool mouseWheel(double steps) override {
        ++wheels;
        return Window::mouseWheel(steps);
    }
    void focusChanged(Gui::Window* focused) override {
        Window::focusChanged(focused);
        focusNews.push_back(focused);
    }
    void rescale() override {
        ++rescales;
        Window::rescale();
    }
    int layout() override {
        ++layouts;
        return Window::layout();
    }

    int clicks = 0;
    int presses = 0;
    int moves = 0;
    int wheels = 0;
    int rescales = 0;
    int layouts = 0;
    bool coveredOnLastMove = false;
    bool hover = false;
    // Raw pointers in order of arrival. Compare them but do not follow them, as a window may be
    // gone by the time a test looks.
    std::vector<Gui::Window*> focusNews;

private:
    std::string mName;
};
