#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "host/render/shading/color.h"

namespace tarvik {

class Material;
class Shader;

/// The battle scene's shared materials, made from the game's shaders on first use and kept for the run. Views
/// share them and never change or destroy them; materials from the New... calls belong to the caller.
namespace TarvikMaterials {

/// The resource "Shaders/<resourceName>", else the shader known by shaderName; else logs
/// "[Tarvik] Shader missing: <shaderName> (expected Resources/Shaders/<resourceName>)" and gives none.
[[nodiscard]] const Shader* LoadShader(std::string_view resourceName, std::string_view shaderName);

/// "TarvikLit": vertex colour, lit. Making it uploads the palette's slice arrays.
[[nodiscard]] const std::shared_ptr<Material>& Lit();
/// "TarvikTerrain": Lit with terrain occlusion (see-through dither, quake) and stencil 128.
[[nodiscard]] const std::shared_ptr<Material>& TerrainLit();
[[nodiscard]] const std::shared_ptr<Material>& TankMask();
[[nodiscard]] std::shared_ptr<Material> NewOccludedTank(const Color& tint);
[[nodiscard]] const std::shared_ptr<Material>& Unlit();
/// Unlit that adds its light onto the scene: for renderers that set "_Glow" 1 (fireball flashes).
[[nodiscard]] const std::shared_ptr<Material>& Glow();
/// Unlit that joins the see-through dither.
[[nodiscard]] const std::shared_ptr<Material>& SceneryUnlit();
[[nodiscard]] const std::shared_ptr<Material>& Water();
/// Instanced; sway 0..0.08 and tint variation 0..0.12.
[[nodiscard]] std::shared_ptr<Material> NewProp(float sway, float variation);
/// Source factor source-alpha (5); dstBlend in the usual numbering (1 one, 10 one minus source alpha).
[[nodiscard]] std::shared_ptr<Material> NewParticle(std::string_view name, int dstBlend, float streak);
[[nodiscard]] const std::shared_ptr<Material>& ParticleAlpha();
[[nodiscard]] const std::shared_ptr<Material>& ParticleAdditive();
[[nodiscard]] const std::shared_ptr<Material>& ParticleStreak();
/// A copy of Lit with that main colour.
[[nodiscard]] std::shared_ptr<Material> NewLit(const Color& tint);

[[nodiscard]] Color32 TopColor(std::optional<std::string_view> materialId);
[[nodiscard]] Color32 SideColor(std::optional<std::string_view> materialId);
[[nodiscard]] Color TeamColor(int seat);

/// Red, green and blue through ScaleByte; alpha unchanged.
[[nodiscard]] Color32 Scale(Color32 c, float k);
/// v times k rounded half to even, clamped to 0..255.
[[nodiscard]] std::uint8_t ScaleByte(std::uint8_t v, float k);

}  // namespace TarvikMaterials
}  // namespace tarvik
