#pragma once

#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace tarvik {

class GuiDrawList;

/// Puts the GUI's quads on the active render target (the screen when none) with the "gui_quad" shader.
/// Needs the GL context; main thread only.
namespace GuiRenderer {

/// The resource of the GUI's shader: without it nothing of the GUI can be drawn.
inline constexpr std::string_view ShaderResource = "Shaders/gui_quad";

/// Draws the list over what is there; `screenSize` is the target's size in pixels. Returns false, with the
/// reason in `LastError`, when the shader cannot be had (the GUI then stays invisible, once logged).
bool Draw(const GuiDrawList& list, glm::vec2 screenSize);
[[nodiscard]] const std::string& LastError();
/// Hands the GL objects back (before the context goes away); the next Draw makes them again.
void Release();
/// From now on the GUI draws with the copy of its shader built into the program instead of the resource (for the
/// screen that says the resources are missing); takes effect at the next Draw.
void UseBuiltInShader();

}  // namespace GuiRenderer
}  // namespace tarvik
