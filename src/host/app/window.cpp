/*
 * Opens SDL windows with an OpenGL ES 3 context and turns SDL's events into calls on InputFeed,
 * App and KeyTimes. PumpEvents is the heart of a frame: it reads the drawable's real size, settles
 * a pending full-screen request, then drains the event queue. The Push methods put made-up events
 * into that same queue, so they take the same path as real input at the next pump. The first
 * window opened is the main one until it is destroyed; a window opened after that takes its place.
 */
#include "host/app/window.h"

#include <EGL/egl.h>
#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <utility>

#include "host/app/app.h"
#include "host/app/key_times.h"
#include "host/app/log.h"
#include "host/input/input_feed.h"

namespace tarvik {
namespace {

// Not owned: Open sets it while it is null, and that window's destructor clears it.
Window* TheMainWindow = nullptr;

/// A desktop that grants full screen has done so long before this; one that has not by then never will.
constexpr std::chrono::milliseconds FullScreenAnswerTime{1000};

// Maps by physical position, not by the letter the layout puts there, so one place on the keyboard
// gives the same Key under every layout. A scancode without a counterpart gives Key::None.
Key KeyOf(SDL_Scancode code) {
    // Runs are mapped by distance, which needs Key to keep SDL's order: scancode C lies 2 past A
    // and becomes Key::A + 2.
    if (code >= SDL_SCANCODE_A && code <= SDL_SCANCODE_Z) {
        return static_cast<Key>(static_cast<int>(Key::A) + (code - SDL_SCANCODE_A));
    }
    // SDL places 0 after 9, so the run starts at 1 and 0 is left to the switch; the keypad digits
    // below are split the same way.
    if (code >= SDL_SCANCODE_1 && code <= SDL_SCANCODE_9) {
        return static_cast<Key>(static_cast<int>(Key::Digit1) + (code - SDL_SCANCODE_1));
    }
    if (code >= SDL_SCANCODE_KP_1 && code <= SDL_SCANCODE_KP_9) {
        return static_cast<Key>(static_cast<int>(Key::Keypad1) + (code - SDL_SCANCODE_KP_1));
    }
    if (code >= SDL_SCANCODE_F1 && code <= SDL_SCANCODE_F12) {
        return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDL_SCANCODE_F1));
    }
    switch (code) {
        case SDL_SCANCODE_0:
            return Key::Digit0;
        case SDL_SCANCODE_KP_0:
            return Key::Keypad0;
        case SDL_SCANCODE_KP_PERIOD:
            return Key::KeypadPeriod;
        case SDL_SCANCODE_KP_DIVIDE:
            return Key::KeypadDivide;
        case SDL_SCANCODE_KP_MULTIPLY:
            return Key::KeypadMultiply;
        case SDL_SCANCODE_KP_MINUS:
            return Key::KeypadMinus;
        case SDL_SCANCODE_KP_PLUS:
            return Key::KeypadPlus;
        case SDL_SCANCODE_KP_ENTER:
            return Key::KeypadEnter;
        case SDL_SCANCODE_KP_EQUALS:
            return Key::KeypadEquals;
        case SDL_SCANCODE_UP:
            return Key::Up;
        case SDL_SCANCODE_DOWN:
            return Key::Down;
        case SDL_SCANCODE_LEFT:
            return Key::Left;
        case SDL_SCANCODE_RIGHT:
            return Key::Right;
        case SDL_SCANCODE_INSERT:
            return Key::Insert;
        case SDL_SCANCODE_DELETE:
            return Key::Delete;
        case SDL_SCANCODE_HOME:
            return Key::Home;
        case SDL_SCANCODE_END:
            return Key::End;
        case SDL_SCANCODE_PAGEUP:
            return Key::PageUp;
        case SDL_SCANCODE_PAGEDOWN:
            return Key::PageDown;
        case SDL_SCANCODE_SPACE:
            return Key::Space;
        case SDL_SCANCODE_RETURN:
            return Key::Return;
        case SDL_SCANCODE_ESCAPE:
            return Key::Escape;
        case SDL_SCANCODE_TAB:
            return Key::Tab;
        case SDL_SCANCODE_BACKSPACE:
            return Key::Backspace;
        case SDL_SCANCODE_CAPSLOCK:
            return Key::CapsLock;
        case SDL_SCANCODE_MINUS:
            return Key::Minus;
        case SDL_SCANCODE_EQUALS:
            return Key::Equals;
        case SDL_SCANCODE_LEFTBRACKET:
            return Key::LeftBracket;
        case SDL_SCANCODE_RIGHTBRACKET:
            return Key::RightBracket;
        case SDL_SCANCODE_BACKSLASH:
            return Key::Backslash;
        case SDL_SCANCODE_SEMICOLON:
            return Key::Semicolon;
        case SDL_SCANCODE_APOSTROPHE:
            return Key::Quote;
        case SDL_SCANCODE_GRAVE:
            return Key::BackQuote;
        case SDL_SCANCODE_COMMA:
            return Key::Comma;
        case SDL_SCANCODE_PERIOD:
            return Key::Period;
        case SDL_SCANCODE_SLASH:
            return Key::Slash;
        case SDL_SCANCODE_LSHIFT:
            return Key::LeftShift;
        case SDL_SCANCODE_RSHIFT:
            return Key::RightShift;
        case SDL_SCANCODE_LCTRL:
            return Key::LeftControl;
        case SDL_SCANCODE_RCTRL:
            return Key::RightControl;
        case SDL_SCANCODE_LALT:
            return Key::LeftAlt;
        case SDL_SCANCODE_RALT:
            return Key::RightAlt;
        case SDL_SCANCODE_LGUI:
            return Key::LeftMeta;
        case SDL_SCANCODE_RGUI:
            return Key::RightMeta;
        default:
            return Key::None;
    }
}

// SDL's text events leave out control characters, so these travel with the key event; 0 means that
// the key has none.
char32_t ControlCharacter(Key key) {
    switch (key) {
        case Key::Return:
        case Key::KeypadEnter:
            return U'\n';
        case Key::Tab:
            return U'\t';
        case Key::Backspace:
            return U'\b';
        case Key::Escape:
            return U'\x1b';
        default:
            return 0;
    }
}

PointerButton ButtonOf(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_RIGHT:
            return PointerButton::Right;
        case SDL_BUTTON_MIDDLE:
            return PointerButton::Middle;
        default:
            return PointerButton::Left;
    }
}

// Searches through KeyOf instead of keeping a second table, so the two directions cannot drift
// apart. The lowest matching scancode wins, and a key that no scancode gives ends as
// SDL_SCANCODE_UNKNOWN.
SDL_Scancode ScancodeOf(Key key) {
    for (int code = SDL_SCANCODE_UNKNOWN + 1; code < SDL_NUM_SCANCODES; ++code) {
        if (KeyOf(static_cast<SDL_Scancode>(code)) == key) {
            return static_cast<SDL_Scancode>(code);
        }
    }
    return SDL_SCANCODE_UNKNOWN;
}

Uint8 SdlButtonOf(PointerButton button) {
    switch (button) {
        case PointerButton::Right:
            return SDL_BUTTON_RIGHT;
        case PointerButton::Middle:
            return SDL_BUTTON_MIDDLE;
        default:
            return SDL_BUTTON_LEFT;
    }
}

void Push(SDL_Event& event) {
    if (SDL_PushEvent(&event) < 0) {
        Log::Warning(std::string("an input event was dropped: ") + SDL_GetError());
    }
}

bool HasDisplayVariable() {
#ifdef TARVIK_WEB
    // A web page always shows its canvas.
    return true;
#endif
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

#ifdef TARVIK_WEB
// A page has no offscreen driver: a headless window draws on the page's canvas too (seen or not).
constexpr bool OffscreenDriver = false;
#else
// Lets Open skip the display test for a headless window. Where it is false, a headless window
// takes the same route as a visible one.
constexpr bool OffscreenDriver = true;
#endif

}  // namespace

// The state behind Window. Handle and Context are set by Open and released by the destructor or by
// Open's failure paths; the struct itself frees nothing.
struct Window::Impl {
    SDL_Window* Handle = nullptr;
    SDL_GLContext Context = nullptr;
    bool Headless = false;
    bool Focused = true;
    /// The drawable's size as the display server has it, read at the start of each frame.
    glm::ivec2 Pixels{1, 1};
    /// When full screen was last asked for and the answer is still awaited.
    std::optional<std::chrono::steady_clock::time_point> FullScreenAsked;
    bool FullScreenRefused = false;

    /// Pixels of the drawable for each window point, as SDL counts them (above 1 on a high-density screen).
    [[nodiscard]] glm::vec2 PixelsPerPoint() const;
    /// What the display server says the drawable is. SDL's own record takes a size it asked for as granted: a
    /// desktop without a window manager leaves a window as it was when full screen is asked for, and SDL still
    /// reports the display's size.
    [[nodiscard]] glm::ivec2 ReadPixels() const;
    /// Settles a full-screen request: granted once the window is its display's size, refused when the answer time has
    /// passed without that; a refused request leaves SDL's record a window again, as the window really is.
    void WatchFullScreen();
};

// A drawable of 2560 pixels for 1280 points gives 2. A side that SDL reports as 0 pixels gives 1,
// and the points are taken as at least 1, so the division never meets a zero.
glm::vec2 Window::Impl::PixelsPerPoint() const {
    int pointsWidth = 1;
    int pointsHeight = 1;
    SDL_GetWindowSize(Handle, &pointsWidth, &pointsHeight);
    int pixelsWidth = 0;
    int pixelsHeight = 0;
    SDL_GL_GetDrawableSize(Handle, &pixelsWidth, &pixelsHeight);
    return {pixelsWidth > 0 ? static_cast<float>(pixelsWidth) / static_cast<float>(std::max(1, pointsWidth)) : 1.0f,
            pixelsHeight > 0 ? static_cast<float>(pixelsHeight) / static_cast<float>(std::max(1, pointsHeight)) : 1.0f};
}

// SDL's size is the fallback; the EGL surface replaces it only when both sides could be read and
// are above 0, so width and height come from one source. The surface asked is that of the context
// current on this thread, so this window's context must be the current one. The result is at least
// 1 by 1.
glm::ivec2 Window::Impl::ReadPixels() const {
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(Handle, &width, &height);
    if (!Headless) {
        // The surface that the context draws into is the window itself, at the size the server gave it.
        EGLDisplay display = eglGetCurrentDisplay();
        EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
        EGLint surfaceWidth = 0;
        EGLint surfaceHeight = 0;
        if (display != EGL_NO_DISPLAY && surface != EGL_NO_SURFACE &&
            eglQuerySurface(display, surface, EGL_WIDTH, &surfaceWidth) == EGL_TRUE &&
            eglQuerySurface(display, surface, EGL_HEIGHT, &surfaceHeight) == EGL_TRUE && surfaceWidth > 0 &&
            surfaceHeight > 0) {
            width = surfaceWidth;
            height = surfaceHeight;
        }
    }
    return {std::max(1, width), std::max(1, height)};
}

void Window::Impl::WatchFullScreen() {
    if (!FullScreenAsked) {
        return;
    }
    SDL_Rect bounds{};
    const int display = SDL_GetWindowDisplayIndex(Handle);
    // Display bounds are in points and Pixels in drawable pixels, so the bounds are scaled first:
    // a display of 1280 x 720 points at scale 2 asks for 2560 x 1440. One pixel either way is
    // allowed for rounding, so a width of 2559 still passes.
    const glm::vec2 scale = PixelsPerPoint();
    // Full screen is the display's own size: a window that was larger than a small display already is not it.
    const bool covers =
        display >= 0 && SDL_GetDisplayBounds(display, &bounds) == 0 &&
        std::abs(Pixels.x - static_cast<int>(std::lround(static_cast<float>(bounds.w) * scale.x))) <= 1 &&
        std::abs(Pixels.y - static_cast<int>(std::lround(static_cast<float>(bounds.h) * scale.y))) <= 1;
    if (covers) {
        FullScreenAsked.reset();
        return;
    }
    if (std::chrono::steady_clock::now() - *FullScreenAsked < FullScreenAnswerTime) {
        return;
    }
    // Cleared before anything else, so the refusal is handled once and the next frames return at
    // the top.
    FullScreenAsked.reset();
    FullScreenRefused = true;
    if (SDL_SetWindowFullscreen(Handle, 0) != 0) {
        Log::Warning(std::string("could not leave full screen: ") + SDL_GetError());
    }
    // No size here: the game puts the window it goes on in to the size it wants, and says which.
    Log::Info("the desktop did not make the window full screen");
}

Window::Window(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}

std::unique_ptr<Window> Window::Open(const WindowOptions& options, WindowFailure& failure, std::string& error) {
    failure = WindowFailure::None;
    error.clear();
    // The hint is read when the video subsystem starts, so it must be settled before
    // SDL_InitSubSystem. While another window keeps that subsystem alive, the driver already
    // running stays.
    if (options.Headless && OffscreenDriver) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    } else if (!HasDisplayVariable()) {
        failure = WindowFailure::NoDisplay;
        error = "no display: DISPLAY and WAYLAND_DISPLAY are not set (run with -tarvik-headless to play without one)";
        return nullptr;
    } else {
        // A headless window opened earlier in this process must not keep later ones offscreen.
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    }
    // Fingers come as touches, and the input state turns the first one into the pointer itself.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // GLES through EGL on X11 too, so that one context kind serves every driver.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // The input layer turns the first finger into the left button itself; SDL's own copy would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // SDL counts these starts: a failure further down and the destructor each give one back, so
    // other open windows keep their video.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        failure = WindowFailure::NoDisplay;
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // Attributes shape the window and the context made after them, so they come before
    // SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.Resizable) {
        flags |= SDL_WINDOW_RESIZABLE;
    }
    if (options.FullScreen && !options.Headless) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    auto impl = std::make_unique<Impl>();
    impl->Headless = options.Headless;
    impl->Handle = SDL_CreateWindow(options.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    std::max(1, options.Width), std::max(1, options.Height), flags);
    if (impl->Handle == nullptr) {
        failure = WindowFailure::NoGraphics;
        error = std::string("no OpenGL ES 3.0: the window could not be made: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    impl->Context = SDL_GL_CreateContext(impl->Handle);
    const char* version = impl->Context != nullptr ? reinterpret_cast<const char*>(glGetString(GL_VERSION)) : nullptr;
    // Asking for 3.0 does not prove that it was given, so the version text decides: "OpenGL ES
    // 3.2" passes on its first 11 characters, "OpenGL ES 2.0" does not.
    if (version == nullptr || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
        failure = WindowFailure::NoGraphics;
        // The message is put together before the context is deleted, since the version text
        // belongs to the context and later SDL calls may change the error text.
        error = std::string("no OpenGL ES 3.0: ") + (version != nullptr ? version : SDL_GetError());
        if (impl->Context != nullptr) {
            SDL_GL_DeleteContext(impl->Context);
        }
        SDL_DestroyWindow(impl->Handle);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // A refused interval is no reason to fail: the window opens without it, and the warning comes
    // only if vertical sync was wanted.
    if (SDL_GL_SetSwapInterval(options.VSync ? 1 : 0) != 0 && options.VSync) {
        Log::Warning(std::string("no vertical sync: ") + SDL_GetError());
    }
    // Text input (and the input method with it) stays off until a text field asks for it.
    SDL_StopTextInput();
    // Read here so that Size is right before the first PumpEvents; the context must already be
    // current.
    impl->Pixels = impl->ReadPixels();
    if ((flags & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        impl->FullScreenAsked = std::chrono::steady_clock::now();
    }
    std::unique_ptr<Window> window(new Window(std::move(impl)));
    if (TheMainWindow == nullptr) {
        TheMainWindow = window.get();
        InputFeed::SetWindowHeight(window->Size().y);
        // A key moves for as long as it was held, so its changes are taken at the times the platform gives them.
        KeyTimes::Listen();
    }
    return window;
}

Window* Window::Main() {
    return TheMainWindow;
}

Window::~Window() {
    if (TheMainWindow == this) {
        TheMainWindow = nullptr;
    }
    SDL_GL_DeleteContext(_impl->Context);
    SDL_DestroyWindow(_impl->Handle);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// The size kept from Open, SetWindowed or PumpEvents, not a fresh query, so it holds still while a
// frame is laid out and drawn unless SetWindowed is called in between.
glm::ivec2 Window::Size() const {
    return _impl->Pixels;
}

bool Window::Headless() const {
    return _impl->Headless;
}

// Reads SDL's record, so it can already be true while a request still awaits its answer.
bool Window::FullScreen() const {
    return (SDL_GetWindowFlags(_impl->Handle) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

bool Window::Focused() const {
    return _impl->Focused;
}

int Window::DisplayIndex() const {
    return std::max(0, SDL_GetWindowDisplayIndex(_impl->Handle));
}

void Window::SetWindowed(int width, int height) {
    // Drops a pending request first; otherwise WatchFullScreen would later find a window that does
    // not cover its display and record a refusal for a request already given up.
    _impl->FullScreenAsked.reset();
    SDL_SetWindowFullscreen(_impl->Handle, 0);
    SDL_SetWindowBordered(_impl->Handle, SDL_TRUE);
    SDL_SetWindowResizable(_impl->Handle, SDL_TRUE);
    SDL_SetWindowSize(_impl->Handle, std::max(1, width), std::max(1, height));
    // What the window really is now, for whoever lays out before the next frame reads it again (an offscreen window
    // takes the size at once; a real one may still be waiting for the server).
    _impl->Pixels = _impl->ReadPixels();
}

// An outright failure is recorded as a refusal at once. Success only means that the desktop was
// asked, so the waiting time starts here and WatchFullScreen decides in a later PumpEvents; a
// headless window is not watched.
void Window::SetFullScreen() {
    if (SDL_SetWindowFullscreen(_impl->Handle, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
        Log::Warning(std::string("could not go full screen: ") + SDL_GetError());
        _impl->FullScreenRefused = true;
        return;
    }
    if (!_impl->Headless) {
        _impl->FullScreenAsked = std::chrono::steady_clock::now();
    }
}

// Reading clears the flag, so one refusal is reported once.
bool Window::TakeFullScreenRefusal() {
    return std::exchange(_impl->FullScreenRefused, false);
}

void Window::Move(int x, int y) {
    SDL_SetWindowPosition(_impl->Handle, x, y);
}

glm::ivec2 Window::Position() const {
    int x = 0;
    int y = 0;
    SDL_GetWindowPosition(_impl->Handle, &x, &y);
    return {x, y};
}

void Window::SetIcon(std::span<const std::uint8_t> rgba, int width, int height) {
    // Rows are packed at 4 bytes a pixel: 32 x 32 needs 4096 bytes. Widening the width first makes
    // the whole product a std::size_t, so it is not computed as an int.
    if (width <= 0 || height <= 0 || rgba.size() < static_cast<std::size_t>(width) * height * 4) {
        Log::Warning("the window icon was not set: the pixels do not fill its size");
        return;
    }
    // The surface borrows the caller's pixels and they are only read, hence the const_cast.
    // SDL_SetWindowIcon keeps its own copy, so the surface and the pixels may go afterwards.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba.data()), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface != nullptr) {
        SDL_SetWindowIcon(_impl->Handle, surface);
        SDL_FreeSurface(surface);
    }
}

void Window::SetVSync(bool on) {
    if (SDL_GL_SetSwapInterval(on ? 1 : 0) != 0 && on) {
        Log::Warning(std::string("no vertical sync: ") + SDL_GetError());
    }
}

void Window::SetCursorVisible(bool visible) {
    SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

void Window::Present() {
    SDL_GL_SwapWindow(_impl->Handle);
}

void Window::SetTextInput(bool on, glm::ivec2 caretTopLeft) {
    if (on) {
        // Set again on each call while on, so that the input method's own window can follow the
        // caret; text input itself is started only if it is not running yet.
        SDL_Rect caret{caretTopLeft.x, caretTopLeft.y, 1, 20};
        SDL_SetTextInputRect(&caret);
        if (SDL_IsTextInputActive() == SDL_FALSE) {
            SDL_StartTextInput();
        }
    } else if (SDL_IsTextInputActive() == SDL_TRUE) {
        SDL_StopTextInput();
        // Clears an unfinished composition, since no editing event can be counted on to do so once
        // input has stopped.
        InputFeed::Composition({});
    }
}

void Window::PushKey(Key key, bool down) {
    // KeyOf gives None for unknown scancodes, so ScancodeOf would turn None into the first of
    // those and a key nobody named would be sent.
    if (key == Key::None) {
        return;
    }
    SDL_Event event{};
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.windowID = SDL_GetWindowID(_impl->Handle);
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = ScancodeOf(key);
    event.key.keysym.sym = SDL_GetKeyFromScancode(event.key.keysym.scancode);
    Push(event);
}

void Window::PushText(std::string_view utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = SDL_GetWindowID(_impl->Handle);
    // One byte is left for the closing zero, already there because the event starts zeroed. Longer
    // text is cut to what fits: with a limit of 31, a three-byte character that starts at byte 30
    // is left out whole, and length ends at 30.
    std::size_t length = std::min(utf8.size(), sizeof(event.text.text) - 1);
    // Never end inside a character: back off over continuation bytes.
    while (length > 0 && length < utf8.size() && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80) {
        --length;
    }
    if (length == 0) {
        return;
    }
    std::memcpy(event.text.text, utf8.data(), length);
    Push(event);
}

// Takes window points, because PumpEvents multiplies by the pixel scale when the event comes back.
// Fractions are cut, so 10.7 at scale 2 arrives as 20.
void Window::PushPointer(glm::vec2 position) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.windowID = SDL_GetWindowID(_impl->Handle);
    event.motion.x = static_cast<Sint32>(position.x);
    event.motion.y = static_cast<Sint32>(position.y);
    Push(event);
}

void Window::PushButton(PointerButton button, bool down, glm::vec2 position) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.windowID = SDL_GetWindowID(_impl->Handle);
    event.button.button = SdlButtonOf(button);
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = static_cast<Sint32>(position.x);
    event.button.y = static_cast<Sint32>(position.y);
    Push(event);
}

void Window::PushWheel(glm::ivec2 notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.windowID = SDL_GetWindowID(_impl->Handle);
    event.wheel.x = notches.x;
    event.wheel.y = notches.y;
    // Marked as normal so that PumpEvents hands the notches on with their sign unchanged.
    event.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(event);
}

void Window::PumpEvents() {
    // The frame is laid out, drawn and hit-tested at the size the window has now, whatever was asked of it.
    _impl->Pixels = _impl->ReadPixels();
    // Needs the Pixels just read, and runs before the scale below is taken because a refusal
    // changes SDL's window state, from which that scale comes.
    _impl->WatchFullScreen();
    // Mouse and window positions are in window points; the drawable may be larger (high density).
    const glm::vec2 scale = _impl->PixelsPerPoint();
    const glm::ivec2 pixels = _impl->Pixels;
    InputFeed::SetWindowHeight(pixels.y);

    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (event.type == SDL_SYSWMEVENT) {
            // The continue passes over Forget below, so this message does not itself drop a time
            // kept for the key event after it.
            KeyTimes::NoteSystemMessage(event.syswm.msg);
            continue;
        }
        if (event.type != SDL_KEYDOWN && event.type != SDL_KEYUP) {
            KeyTimes::Forget();
        }
        switch (event.type) {
            case SDL_QUIT:
                App::Quit(0);
                break;
            case SDL_WINDOWEVENT:
                if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !_impl->Focused) {
                    _impl->Focused = true;
                    App::NotifyFocus(true);
                } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && _impl->Focused) {
                    _impl->Focused = false;
                    // Keys let go while another window has the focus send nothing here, so all are
                    // released now, before the focus handlers run.
                    InputFeed::ReleaseAll();
                    App::NotifyFocus(false);
                } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    _impl->Pixels = _impl->ReadPixels();
                    InputFeed::SetWindowHeight(_impl->Pixels.y);
                }
                break;
            case SDL_APP_WILLENTERBACKGROUND:
                App::NotifyPause(true);
                break;
            case SDL_APP_DIDENTERFOREGROUND:
                App::NotifyPause(false);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                Key key = KeyOf(event.key.keysym.scancode);
                const bool down = event.type == SDL_KEYDOWN;
                // A held key is no new change: it brings its control character again, as a held
                // Backspace does, but takes no time and does not reach KeyChanged.
                if (event.key.repeat != 0) {
                    KeyTimes::Forget();
                    if (down) {
                        InputFeed::KeyRepeated(key, ControlCharacter(key));
                    }
                    break;
                }
                // Take gives the moment the key changed, or nothing when none is known. On the web
                // it also removes the entry it used, so call it once for each change, or the next
                // tap of the key loses its time.
                InputFeed::KeyChanged(key, down, ControlCharacter(key), KeyTimes::Take(key, down));
                break;
            }
            case SDL_TEXTINPUT:
                InputFeed::Text(event.text.text);
                InputFeed::Composition({});
                break;
            case SDL_TEXTEDITING:
                InputFeed::Composition(event.edit.text);
                break;
            case SDL_MOUSEMOTION:
                InputFeed::PointerMoved(glm::vec2(event.motion.x, event.motion.y) * scale);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                InputFeed::Button(ButtonOf(event.button.button), event.type == SDL_MOUSEBUTTONDOWN,
                                  glm::vec2(event.button.x, event.button.y) * scale);
                break;
            case SDL_MOUSEWHEEL: {
                // With a reversed scroll direction SDL gives the opposite sign; -1 marked as
                // flipped becomes 1, so InputFeed sees one convention.
                float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                InputFeed::Wheel(glm::vec2(static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)) *
                                 flip);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                                   : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                                : TouchPhase::Moved;
                // Finger positions come as fractions of the window, so they are multiplied by the
                // pixel size and not by the point scale: 0.5 across 1920 pixels gives 960.
                glm::vec2 position(event.tfinger.x * static_cast<float>(pixels.x),
                                   event.tfinger.y * static_cast<float>(pixels.y));
                InputFeed::TouchChanged(static_cast<std::int64_t>(event.tfinger.fingerId), phase, position);
                break;
            }
            default:
                break;
        }
    }
}

}  // namespace tarvik
