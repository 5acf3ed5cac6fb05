#pragma once

namespace tarvik {

/// Plugs the renderer into the frame: the render stage draws the enabled cameras, and the end of
/// the frame drops the frame's submitted draws and frees released GL objects.
namespace Rendering {

/// Attaches to the main window's context and registers the frame hooks; once, at start-up.
void Install();
/// Removes the hooks and frees every GL object; before the context goes.
void Shutdown();

/// One frame's rendering, for tests that drive frames by hand: sets the shaders' clocks from
/// the frame clocks and renders every enabled camera.
void RenderFrame();

}  // namespace Rendering
}  // namespace tarvik
