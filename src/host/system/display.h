#pragma once

#include <vector>

#include <glm/vec2.hpp>

namespace tarvik {

struct DisplayRect {
    int X = 0;
    int Y = 0;
    int Width = 0;
    int Height = 0;
};

/// The display the main window is on, and the main window's placement. With no window (unit tests)
/// sizes read 0 and the setters do nothing. Main thread.
namespace Display {

/// Size of the display in pixels; 0 x 0 when unknown.
[[nodiscard]] glm::ivec2 Size();
/// The display's usable area (without panels and docks); 0 x 0 when unknown.
[[nodiscard]] DisplayRect WorkArea();
/// The full-screen modes the display offers, largest first, without repeats.
[[nodiscard]] std::vector<glm::ivec2> Resolutions();

[[nodiscard]] glm::ivec2 WindowSize();
/// Where the window's top-left corner is on the desktop; 0, 0 with no window.
[[nodiscard]] glm::ivec2 WindowPosition();
[[nodiscard]] bool FullScreen();
/// Borderless full screen at the display's size, or a resizable window of the given size.
void SetFullScreen(bool on, int windowWidth = 0, int windowHeight = 0);
/// True once after the desktop refused to make the window full screen (it stays the window it was).
[[nodiscard]] bool TakeFullScreenRefusal();
void SetWindowSize(int width, int height);
void MoveWindow(int x, int y);

}  // namespace Display
}  // namespace tarvik
