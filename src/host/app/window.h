#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

#include "host/input/input.h"
#include "host/input/key.h"

namespace tarvik {

struct WindowOptions {
    std::string Title = "Tarvik";
    int Width = 1280;
    int Height = 720;
    /// Borderless full screen on the display the window opens on.
    bool FullScreen = false;
    /// An offscreen window (no display needed): rendering works, nothing is shown, no input arrives.
    bool Headless = false;
    bool Resizable = true;
    bool VSync = false;
};

/// Why a window could not be opened; both stop the game.
enum class WindowFailure : unsigned char { None, NoDisplay, NoGraphics };

/// The window and its OpenGL ES 3.0 context (current on the main thread once opened).
/// The first window opened is the main one, which the display settings and input act on.
class Window {
public:
    /// Opens a window; on failure returns none and sets `failure` and a one-line `error`.
    [[nodiscard]] static std::unique_ptr<Window> Open(const WindowOptions& options, WindowFailure& failure,
                                                      std::string& error);
    /// The main window, or none (unit tests, before start-up).
    [[nodiscard]] static Window* Main();

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Size of the drawable area in pixels (what the renderer and GUI fill), as the display server has it at the
    /// start of the frame: the size the window really got, not the one last asked for.
    [[nodiscard]] glm::ivec2 Size() const;
    [[nodiscard]] bool Headless() const;
    [[nodiscard]] bool FullScreen() const;
    [[nodiscard]] bool Focused() const;
    /// Index of the display that holds the window's centre.
    [[nodiscard]] int DisplayIndex() const;

    /// A plain, resizable, movable window of this size (leaves full screen).
    void SetWindowed(int width, int height);
    /// Borderless full screen at the display's own size. A desktop may refuse it (one without a window manager
    /// does): when the window has not covered its display within a second, it is a plain window again and
    /// `TakeFullScreenRefusal` says so.
    void SetFullScreen();
    /// True once after a full-screen request was refused; the window then stays as it was.
    [[nodiscard]] bool TakeFullScreenRefusal();
    void Move(int x, int y);
    /// Where the window's top-left corner is on the desktop, in window points.
    [[nodiscard]] glm::ivec2 Position() const;
    /// The icon from 8-bit RGBA pixels, rows from the top.
    void SetIcon(std::span<const std::uint8_t> rgba, int width, int height);
    void SetVSync(bool on);
    void SetCursorVisible(bool visible);

    /// Shows the frame just drawn.
    void Present();

    /// Reads window events into the input state and the notices (focus, quit). Main thread.
    void PumpEvents();

    /// Text input (and so the input method) is on only while a text field has focus.
    void SetTextInput(bool on, glm::ivec2 caretTopLeft = {0, 0});

    // Input made up by the game itself (an unattended driver): each is put on the system's event queue, and the next
    // `PumpEvents` reads it exactly as one the system sent. Positions are in window points, y down.

    /// A key going down or up; a key with no place on the keyboard (`Key::None`) is ignored.
    void PushKey(Key key, bool down);
    /// Typed text; cut at a character boundary to what one system event holds (31 bytes).
    void PushText(std::string_view utf8);
    void PushPointer(glm::vec2 position);
    void PushButton(PointerButton button, bool down, glm::vec2 position);
    void PushWheel(glm::ivec2 notches);

private:
    struct Impl;
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> _impl;
};

}  // namespace tarvik
