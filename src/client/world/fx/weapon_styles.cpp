#include "client/world/fx/weapon_styles.h"

#include <array>

namespace tarvik {
namespace {

constexpr float TrailTowardWhite = 0.35f;

WeaponStyle Plain(float r, float g, float b, float size, float trail, TrailEmit emit) {
    WeaponStyle style;
    style.Body = {r, g, b, 1.0f};
    style.Trail = {r + (1.0f - r) * TrailTowardWhite, g + (1.0f - g) * TrailTowardWhite,
                   b + (1.0f - b) * TrailTowardWhite, 1.0f};
    style.Size = size;
    style.TrailWidth = trail;
    style.TrailTime = 0.6f;
    style.Dash = 0.0f;
    style.Emit = emit;
    style.Heavy = false;
    return style;
}

WeaponStyle MakeHeavy(WeaponStyle style) {
    style.Heavy = true;
    style.TrailTime = 0.8f;
    return style;
}

WeaponStyle MakeDashed(WeaponStyle style) {
    style.TrailTime = 0.9f;
    style.Dash = 3.0f;
    return style;
}

struct Row {
    std::string_view Id;
    WeaponStyle Style;
};

using WeaponStyles::Dashed;
using WeaponStyles::Heavy;
using WeaponStyles::Ribbon;
using WeaponStyles::S;

const std::array<Row, 26>& FirstGeneration() {
    static const std::array<Row, 26> rows{{
        {"roller", S(0.78f, 0.3f, 0.12f, 1.15f, 0.8f, TrailEmit::Dust)},
        {"sapper_charge", S(0.9f, 0.15f, 0.12f, 1.0f, 0.9f, TrailEmit::Smoke)},
        {"standard", S(1.0f, 0.6f, 0.1f, 1.0f, 1.0f, TrailEmit::Smoke)},
        {"skipper", Ribbon(0.6f, 0.9f, 1.0f)},
        {"firespill", S(1.0f, 0.42f, 0.08f, 1.0f, 1.0f, TrailEmit::Embers)},
        {"drill", S(0.5f, 0.44f, 0.4f, 0.95f, 0.9f, TrailEmit::Dust)},
        {"nova_core", Heavy(S(1.0f, 0.95f, 0.65f, 1.45f, 1.5f, TrailEmit::Sparks))},
        {"mole", S(0.55f, 0.38f, 0.22f, 0.95f, 1.0f, TrailEmit::Dust)},
        {"slicer", S(0.95f, 0.95f, 0.75f, 0.9f, 0.7f, TrailEmit::Sparks)},
        {"gale", Ribbon(0.92f, 0.98f, 1.0f)},
        {"shield_shell", S(0.35f, 0.95f, 1.0f, 0.9f, 0.8f, TrailEmit::Sparks)},
        {"dirt", S(0.6f, 0.42f, 0.22f, 1.1f, 1.1f, TrailEmit::Dust)},
        {"deep_charge", Heavy(S(0.55f, 0.25f, 0.8f, 1.35f, 1.2f, TrailEmit::Smoke))},
        {"shockwave", Ribbon(0.85f, 0.95f, 1.0f)},
        {"split", S(1.0f, 0.78f, 0.15f, 1.05f, 1.0f, TrailEmit::Sparks)},
        {"nova_small", S(1.0f, 0.82f, 0.3f, 1.05f, 1.2f, TrailEmit::Sparks)},
        {"meteor_swarm", Dashed(S(1.0f, 0.32f, 0.45f, 1.0f, 0.9f, TrailEmit::Meteor))},
        {"rampart", S(0.65f, 0.48f, 0.3f, 1.05f, 1.1f, TrailEmit::Dust)},
        {"swallow", Dashed(S(0.35f, 0.95f, 0.45f, 0.9f, 0.7f, TrailEmit::None))},
        {"tidebomb", S(0.2f, 0.55f, 1.0f, 1.05f, 1.1f, TrailEmit::Water)},
        {"keelbreaker", S(0.45f, 0.35f, 0.3f, 1.0f, 1.0f, TrailEmit::Dust)},
        {"sinkhole", S(0.3f, 0.2f, 0.15f, 1.1f, 1.1f, TrailEmit::Dust)},
        {"lance", S(0.3f, 1.0f, 0.95f, 0.8f, 0.45f, TrailEmit::Sparks)},
        {"chainbolt", S(0.75f, 0.45f, 1.0f, 0.95f, 0.6f, TrailEmit::Sparks)},
        {"landslide", S(0.6f, 0.42f, 0.25f, 1.15f, 1.3f, TrailEmit::Dust)},
        {"skystep", S(0.55f, 0.8f, 0.35f, 0.95f, 1.0f, TrailEmit::Dust)},
    }};
    return rows;
}

const std::array<Row, 16>& SecondGeneration() {
    using WeaponStylesV3::Dashed;
    using WeaponStylesV3::Heavy;
    using WeaponStylesV3::Ribbon;
    using WeaponStylesV3::S;
    static const std::array<Row, 16> rows{{
        {"tethershell", Dashed(S(0.45f, 1.0f, 0.6f, 0.95f, 0.8f, TrailEmit::None))},
        {"swapshell", Dashed(S(0.85f, 0.45f, 0.95f, 1.0f, 0.9f, TrailEmit::Sparks))},
        {"liftshell", S(0.6f, 0.58f, 0.55f, 1.05f, 1.0f, TrailEmit::Dust)},
        {"raincloud", S(0.35f, 0.45f, 0.65f, 1.25f, 1.3f, TrailEmit::Water)},
        {"flashshell", S(1.0f, 1.0f, 0.85f, 0.95f, 0.7f, TrailEmit::Sparks)},
        {"dirtburst", S(0.58f, 0.4f, 0.2f, 1.15f, 1.2f, TrailEmit::Dust)},
        {"dustcloud", S(0.65f, 0.5f, 0.32f, 1.15f, 1.4f, TrailEmit::Dust)},
        {"warpshell", Dashed(S(0.7f, 0.5f, 1.0f, 1.0f, 0.9f, TrailEmit::Sparks))},
        {"boltshell", Heavy(S(0.55f, 0.75f, 1.0f, 1.2f, 0.8f, TrailEmit::Sparks))},
        {"twister", Ribbon(S(0.8f, 0.9f, 0.85f, 1.25f, 1.8f, TrailEmit::Wind))},
        {"hurlshell", Ribbon(S(0.9f, 0.95f, 1.0f, 1.05f, 1.4f, TrailEmit::Wind))},
        {"jamshell", Dashed(S(0.4f, 1.0f, 0.5f, 0.95f, 0.7f, TrailEmit::Sparks))},
        {"smokeshell", S(0.5f, 0.5f, 0.52f, 1.05f, 1.4f, TrailEmit::Smoke)},
        {"quakeshell", Heavy(S(0.75f, 0.5f, 0.28f, 1.35f, 1.3f, TrailEmit::Dust))},
        {"floodshell", Heavy(S(0.15f, 0.45f, 0.95f, 1.3f, 1.3f, TrailEmit::Water))},
        {"fogshell", S(0.85f, 0.88f, 0.92f, 1.15f, 1.5f, TrailEmit::Smoke)},
    }};
    return rows;
}

template <std::size_t N>
const WeaponStyle* Find(const std::array<Row, N>& rows, std::string_view id) {
    for (const Row& row : rows) {
        if (row.Id == id) {
            return &row.Style;
        }
    }
    return nullptr;
}

}  // namespace

namespace WeaponStyles {

WeaponStyle Get(std::string_view weaponId) {
    if (const WeaponStyle* row = Find(FirstGeneration(), weaponId)) {
        return *row;
    }
    if (std::optional<WeaponStyle> later = WeaponStylesV3::Get(weaponId)) {
        return *later;
    }
    return S(1.0f, 0.6f, 0.1f, 1.0f, 1.0f, TrailEmit::Smoke);
}

WeaponStyle S(float r, float g, float b, float size, float trail, TrailEmit emit) {
    return Plain(r, g, b, size, trail, emit);
}

WeaponStyle Ribbon(float r, float g, float b) {
    WeaponStyle style = Plain(r, g, b, 0.95f, 1.6f, TrailEmit::Wind);
    style.TrailTime = 0.9f;
    return style;
}

WeaponStyle Heavy(WeaponStyle style) {
    return MakeHeavy(style);
}

WeaponStyle Dashed(WeaponStyle style) {
    return MakeDashed(style);
}

}  // namespace WeaponStyles

namespace WeaponStylesV3 {

std::optional<WeaponStyle> Get(std::string_view weaponId) {
    if (const WeaponStyle* row = Find(SecondGeneration(), weaponId)) {
        return *row;
    }
    return std::nullopt;
}

WeaponStyle S(float r, float g, float b, float size, float trail, TrailEmit emit) {
    return Plain(r, g, b, size, trail, emit);
}

WeaponStyle Ribbon(WeaponStyle style) {
    style.TrailTime = 0.9f;
    return style;
}

WeaponStyle Heavy(WeaponStyle style) {
    return MakeHeavy(style);
}

WeaponStyle Dashed(WeaponStyle style) {
    return MakeDashed(style);
}

}  // namespace WeaponStylesV3
}  // namespace tarvik
