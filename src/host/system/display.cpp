/*
 * Answers questions about the main window and its display by looking up Window::Main() on each
 * call, so nothing is cached and a missing window is handled every time. Display queries go
 * through the window's display index to SDL, while placement calls go to the window itself.
 */
#include "host/system/display.h"

#include <SDL.h>

#include <algorithm>

#include "host/app/window.h"

namespace tarvik::Display {
namespace {

// -1 stands for no window; callers test for a negative index before asking SDL.
int DisplayOfMainWindow() {
    Window* window = Window::Main();
    return window != nullptr ? window->DisplayIndex() : -1;
}

}  // namespace

glm::ivec2 Size() {
    int display = DisplayOfMainWindow();
    SDL_DisplayMode mode;
    if (display < 0 || SDL_GetDesktopDisplayMode(display, &mode) != 0) {
        return {0, 0};
    }
    return {mode.w, mode.h};
}

DisplayRect WorkArea() {
    int display = DisplayOfMainWindow();
    SDL_Rect area;
    if (display < 0 || SDL_GetDisplayUsableBounds(display, &area) != 0) {
        return {};
    }
    return {area.x, area.y, area.w, area.h};
}

std::vector<glm::ivec2> Resolutions() {
    std::vector<glm::ivec2> sizes;
    int display = DisplayOfMainWindow();
    if (display < 0) {
        return sizes;
    }
    // A negative count, SDL's error result, skips the loop and leaves the list empty.
    int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) == 0) {
            glm::ivec2 size(mode.w, mode.h);
            // SDL lists a size once per refresh rate or pixel format, so 1920 x 1080 at 60 and 144
            // Hz is kept once. The order stays SDL's own.
            if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) {
                sizes.push_back(size);
            }
        }
    }
    return sizes;
}

glm::ivec2 WindowSize() {
    Window* window = Window::Main();
    return window != nullptr ? window->Size() : glm::ivec2(0, 0);
}

glm::ivec2 WindowPosition() {
    Window* window = Window::Main();
    return window != nullptr ? window->Position() : glm::ivec2(0, 0);
}

bool FullScreen() {
    Window* window = Window::Main();
    return window != nullptr && window->FullScreen();
}

void SetFullScreen(bool on, int windowWidth, int windowHeight) {
    Window* window = Window::Main();
    if (window == nullptr) {
        return;
    }
    if (on) {
        window->SetFullScreen();
    } else {
        // A width or height of 0 or less keeps the window's current one: 1280 and 0 on an 800 x
        // 600 window ask for 1280 x 600.
        glm::ivec2 size = window->Size();
        window->SetWindowed(windowWidth > 0 ? windowWidth : size.x, windowHeight > 0 ? windowHeight : size.y);
    }
}

bool TakeFullScreenRefusal() {
    Window* window = Window::Main();
    return window != nullptr && window->TakeFullScreenRefusal();
}

void SetWindowSize(int width, int height) {
    if (Window* window = Window::Main()) {
        window->SetWindowed(width, height);
    }
}

void MoveWindow(int x, int y) {
    if (Window* window = Window::Main()) {
        window->Move(x, y);
    }
}

}  // namespace tarvik::Display
