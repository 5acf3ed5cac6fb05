#pragma once

#include <functional>

namespace tarvik::FrameLoop {

/// Runs `frame` once a frame for as long as it returns true, then `finish` once, whose result is the program's exit
/// code. The desktop loops here and holds the target frame rate by sleeping, then returns that code. A web page
/// cannot be held inside a loop: the browser calls the frame before each repaint, this returns at once without a
/// result the caller may use, and the page's runtime stays alive after the last frame.
int Run(std::function<bool()> frame, std::function<int()> finish);

}  // namespace tarvik::FrameLoop
