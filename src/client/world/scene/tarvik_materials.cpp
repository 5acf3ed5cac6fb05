/*
 * Builds each shared material once, in a local static at its first call, and hands out the same
 * pointer after that; the New... functions build a fresh one per call. Shaders come through
 * LoadShader, directly or by copying Lit or Unlit, so the first use of a derived material also
 * creates its base. The colour functions pass on what the palettes hold, or scale a colour channel
 * by channel.
 */
#include "client/world/scene/tarvik_materials.h"

#include <algorithm>
#include <string>

#include <fmt/format.h>

#include "client/world/scene/material_palette.h"
#include "client/world/scene/team_palette.h"
#include "core/math/rounding.h"
#include "host/app/log.h"
#include "host/render/shading/material.h"
#include "host/render/shading/shader.h"

namespace tarvik::TarvikMaterials {
namespace {

constexpr int SourceAlpha = 5;
constexpr int OneMinusSourceAlpha = 10;
constexpr int One = 1;
// Must stay equal to the 128 that the occlusion fader's mask adds to the tank mask's 64 (192 in
// all), or silhouettes would show through terrain that fades.
constexpr float TerrainStencil = 128.0f;

std::shared_ptr<Material> Named(const Shader* shader, std::string_view name) {
    auto material = std::make_shared<Material>(shader);
    material->Name = std::string(name);
    return material;
}

std::shared_ptr<Material> CopyNamed(const Material& source, std::string_view name) {
    auto material = std::make_shared<Material>(source);
    material->Name = std::string(name);
    return material;
}

}  // namespace

const Shader* LoadShader(std::string_view resourceName, std::string_view shaderName) {
    if (const Shader* shader = Shader::Find(resourceName)) {
        return shader;
    }
    // Both lookups must fail before the error is logged. It comes once for a shared material, but
    // at each call of a New... function that looks its shader up again.
    if (const Shader* shader = Shader::Find(shaderName)) {
        return shader;
    }
    Log::Error(fmt::format("[Tarvik] Shader missing: {} (expected Resources/Shaders/{})", shaderName, resourceName));
    return nullptr;
}

const std::shared_ptr<Material>& Lit() {
    static const std::shared_ptr<Material> lit = [] {
        auto material = Named(LoadShader("TarvikVertexLit", "Tarvik/VertexLit"), "TarvikLit");
        // Runs once, together with the material. TerrainLit and NewLit start from Lit, so they
        // trigger it too.
        MaterialPalette::ApplyGlobals();
        return material;
    }();
    return lit;
}

const std::shared_ptr<Material>& TerrainLit() {
    static const std::shared_ptr<Material> terrain = [] {
        // Works on a copy, since setting these on Lit would apply them to everything that shares
        // it.
        auto material = CopyNamed(*Lit(), "TarvikTerrain");
        material->SetFloat("_TerrainOcclusion", 1.0f);
        material->SetFloat("_SeeStencil", TerrainStencil);
        return material;
    }();
    return terrain;
}

const std::shared_ptr<Material>& TankMask() {
    static const std::shared_ptr<Material> mask =
        Named(LoadShader("TarvikTankMask", "Tarvik/TankMask"), "TarvikTankMask");
    return mask;
}

std::shared_ptr<Material> NewOccludedTank(const Color& tint) {
    auto material = Named(LoadShader("TarvikTankOccluded", "Tarvik/TankOccluded"), "TarvikTankOccluded");
    material->SetMainColor(tint);
    return material;
}

const std::shared_ptr<Material>& Unlit() {
    static const std::shared_ptr<Material> unlit = Named(LoadShader("TarvikUnlit", "Tarvik/Unlit"), "TarvikUnlit");
    return unlit;
}

const std::shared_ptr<Material>& Glow() {
    static const std::shared_ptr<Material> glow = [] {
        auto material = CopyNamed(*Unlit(), "TarvikGlow");
        // The result is source + target * (1 - alpha): with alpha 0 the light is purely added,
        // with alpha 1 it replaces what is behind.
        material->SetFloat("_SrcBlend", static_cast<float>(One));
        material->SetFloat("_DstBlend", static_cast<float>(OneMinusSourceAlpha));
        return material;
    }();
    return glow;
}

const std::shared_ptr<Material>& SceneryUnlit() {
    static const std::shared_ptr<Material> scenery = [] {
        auto material = CopyNamed(*Unlit(), "TarvikSceneryUnlit");
        material->SetFloat("_SeeThrough", 1.0f);
        return material;
    }();
    return scenery;
}

const std::shared_ptr<Material>& Water() {
    static const std::shared_ptr<Material> water = Named(LoadShader("TarvikWater", "Tarvik/Water"), "TarvikWater");
    return water;
}

std::shared_ptr<Material> NewProp(float sway, float variation) {
    auto material = Named(LoadShader("TarvikProp", "Tarvik/Prop"), "TarvikProp");
    // Lets props that share the material be drawn in batches; props with another sway or variation
    // need a material of their own.
    material->EnableInstancing = true;
    material->SetFloat("_Sway", sway);
    material->SetFloat("_Vary", variation);
    return material;
}

std::shared_ptr<Material> NewParticle(std::string_view name, int dstBlend, float streak) {
    auto material = Named(LoadShader("TarvikParticle", "Tarvik/Particle"), name);
    material->SetFloat("_SrcBlend", static_cast<float>(SourceAlpha));
    material->SetFloat("_DstBlend", static_cast<float>(dstBlend));
    material->SetFloat("_Streak", streak);
    return material;
}

const std::shared_ptr<Material>& ParticleAlpha() {
    static const std::shared_ptr<Material> alpha = NewParticle("TarvikParticleAlpha", OneMinusSourceAlpha, 0.0f);
    return alpha;
}

const std::shared_ptr<Material>& ParticleAdditive() {
    // Target factor one keeps the full background: colour 0.4 at alpha 0.5 over 0.5 gives 0.2 +
    // 0.5 = 0.7, where ParticleAlpha gives 0.2 + 0.25 = 0.45.
    static const std::shared_ptr<Material> additive = NewParticle("TarvikParticleAdd", One, 0.0f);
    return additive;
}

const std::shared_ptr<Material>& ParticleStreak() {
    static const std::shared_ptr<Material> streak = NewParticle("TarvikParticleStreak", OneMinusSourceAlpha, 1.0f);
    return streak;
}

std::shared_ptr<Material> NewLit(const Color& tint) {
    auto material = std::make_shared<Material>(*Lit());
    material->SetMainColor(tint);
    return material;
}

Color32 TopColor(std::optional<std::string_view> materialId) {
    return MaterialPalette::TopColor(materialId);
}

Color32 SideColor(std::optional<std::string_view> materialId) {
    return MaterialPalette::SideColor(materialId);
}

Color TeamColor(int seat) {
    return TeamPalette::Seat(seat);
}

Color32 Scale(Color32 c, float k) {
    return {ScaleByte(c.R, k), ScaleByte(c.G, k), ScaleByte(c.B, k), c.A};
}

std::uint8_t ScaleByte(std::uint8_t v, float k) {
    // Ties go to the even number: 5 * 0.5 = 2.5 gives 2, and 7 * 0.5 = 3.5 gives 4.
    float scaled = RoundHalfEven(static_cast<float>(v) * k);
    // Clamp before the cast, because converting a float outside the byte's range is undefined: 200
    // * 1.5 = 300 becomes 255, and a negative k gives 0.
    return static_cast<std::uint8_t>(std::clamp(scaled, 0.0f, 255.0f));
}

}  // namespace tarvik::TarvikMaterials
