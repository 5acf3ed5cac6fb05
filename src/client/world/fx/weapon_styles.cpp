/*
 * Finds a weapon's flight style in its presentation row and builds style values from a few
 * numbers. Two namespaces share the same lookup and private builders; they differ mainly for an id
 * they do not cover, where one returns a fallback style and the other returns none. Styles pass by
 * value, so changing a result leaves the row untouched.
 */
#include "client/world/fx/weapon_styles.h"

#include "client/world/weapons/weapon_presentation.h"

namespace tarvik {
namespace {

constexpr float TrailTowardWhite = 0.35f;

WeaponStyle Plain(float r, float g, float b, float size, float trail, TrailEmit emit) {
    WeaponStyle style;
    style.Body = {r, g, b, 1.0f};
    // Each channel covers 35 % of its distance to 1, so 0.6 becomes 0.74 and 1 stays 1.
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

// Heavy and dashed both set TrailTime, so the outer call wins: a dashed heavy style lasts 0.9, a
// heavy dashed one 0.8, and both keep the dash and the weight.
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

}  // namespace

namespace WeaponStyles {

WeaponStyle Get(std::string_view weaponId) {
    // Both generations' rows: an id is in one of them only.
    if (const WeaponPresentation* row = WeaponPresentations::Find(weaponId)) {
        return row->Style;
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
    // A row that exists but is not marked LaterShell counts as absent here.
    if (const WeaponPresentation* row = WeaponPresentations::Find(weaponId); row != nullptr && row->LaterShell) {
        return row->Style;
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
