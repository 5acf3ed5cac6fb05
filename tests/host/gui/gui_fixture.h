/*
 * Drives the GUI without a window: a test registers draw callbacks, builds input events by hand,
 * runs a frame with them and inspects what the runner produced. Pointer and Composition are handed
 * to the runner with each frame, so they must be set before Frame is called. The runner's state is
 * shared by all tests, hence the reset on both sides of a test.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "host/gui/gui.h"
#include "host/gui/gui_runner.h"
#include "host/input/input.h"

namespace tarvik {

/// Runs GUI frames with no window: events in, callbacks run, draw list out.
class GuiFixture : public ::testing::Test {
protected:
    static constexpr glm::vec2 Screen{800, 600};

    void SetUp() override { GuiRunner::Reset(); }
    void TearDown() override {
        // Callbacks may hold references to locals of the test body, which are gone by now, so no
        // frame may run before they are dropped.
        _callbacks.clear();
        GuiRunner::Reset();
    }

    void Add(int depth, std::function<void()> draw) { _callbacks.push_back(Gui::AddCallback(depth, std::move(draw))); }
    // The events do not move Pointer. A test that sends Down by itself sets Pointer too.
    void Frame(std::vector<InputEvent> events = {}) { GuiRunner::RunFrame(events, Pointer, Screen, Composition); }

    static InputEvent Mouse(InputEventKind kind, glm::vec2 at, PointerButton button = PointerButton::Left) {
        InputEvent e;
        e.Kind = kind;
        e.Position = at;
        e.Button = button;
        return e;
    }
    static InputEvent Down(glm::vec2 at) { return Mouse(InputEventKind::MouseDown, at); }
    static InputEvent Up(glm::vec2 at) { return Mouse(InputEventKind::MouseUp, at); }
    static InputEvent Drag(glm::vec2 at, glm::vec2 delta) {
        InputEvent e = Mouse(InputEventKind::MouseDrag, at);
        e.Delta = delta;
        return e;
    }
    static InputEvent Wheel(glm::vec2 at, float notches) {
        InputEvent e = Mouse(InputEventKind::Wheel, at);
        e.Delta = {0, notches};
        return e;
    }
    // Character stays unset, so typing text takes a Typed event.
    static InputEvent KeyDown(Key key, bool control = false, bool shift = false) {
        InputEvent e;
        e.Kind = InputEventKind::KeyDown;
        e.KeyCode = key;
        e.Control = control;
        e.Shift = shift;
        return e;
    }
    static InputEvent Typed(char32_t c) {
        InputEvent e;
        e.Kind = InputEventKind::Text;
        e.Character = c;
        return e;
    }
    static std::vector<InputEvent> Text(std::u32string_view text) {
        std::vector<InputEvent> events;
        for (char32_t c : text) {
            events.push_back(Typed(c));
        }
        return events;
    }
    /// A press and release at one point in one frame.
    void Click(glm::vec2 at) {
        // Set before the frame so that the pointer and both events agree; it stays there for later
        // frames.
        Pointer = at;
        Frame({Down(at), Up(at)});
    }

    glm::vec2 Pointer{0, 0};
    std::string Composition;
    std::vector<Subscription> _callbacks;
};

}  // namespace tarvik
