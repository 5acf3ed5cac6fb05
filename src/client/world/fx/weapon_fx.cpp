/*
 * Each public reaction turns one event into calls on whichever effect pools the world offers,
 * checks each pool for null on its own, and leaves out just the part whose pool is absent. A
 * reaction first resolves the world reference and returns if it is gone; the cell helpers rely on
 * that check. Lengths are mostly multiples of the hex radius, so effects scale with the board
 * layout. What an event looks like comes from two lookups by weapon id: the reactions row picks
 * the branch, the style supplies tints and muzzle size. Explosions can lead on to the keel breach
 * and splits to the canister; the remaining reactions stand alone. The state kept between calls is
 * the world reference and a cached reference to the piece launcher.
 */
#include "client/world/fx/weapon_fx.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "client/ui/loc/loc.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/env/env_view.h"
#include "client/world/env/weather_view.h"
#include "client/world/fx/floating_text_feed.h"
#include "client/world/fx/fx_quality.h"
#include "client/world/fx/impact_fx.h"
#include "client/world/fx/line_fx.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/fx/ring_fx.h"
#include "client/world/fx/shape_piece_fx.h"
#include "client/world/fx/weapon_styles.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/shapes/shape_catalog.h"
#include "client/world/terrain/tank_view.h"
#include "client/world/terrain/terrain_view.h"
#include "client/world/weapons/weapon_presentation.h"
#include "core/projectiles/projectile_trace.h"
#include "host/app/time.h"
#include "host/math/math.h"
#include "host/render/cameras/camera.h"
#include "host/render/renderers/particle_system.h"

namespace tarvik {
namespace {

constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
constexpr float HitStopSeconds = 0.15f;
// Bounds the upward search in Tunneled, so a tall solid column costs at most 40 grid lookups.
constexpr int MaxClimb = 40;
// Layers above the struck cell that the breach beam climbs, before the cap at the world's top
// layer.
constexpr int KeelReach = 4;

// Linear blend of all four channels, alpha included; t is not clamped, so callers keep it within 0
// to 1.
Color Toward(const Color& from, const Color& to, float t) {
    return {from.R + (to.R - from.R) * t, from.G + (to.G - from.G) * t, from.B + (to.B - from.B) * t,
            from.A + (to.A - from.A) * t};
}

// Alpha moves toward 1 along with the colour: at t = 0.5 a channel of 0.2 becomes 0.6 and an alpha
// of 1 stays 1.
Color TowardWhite(const Color& c, float t) {
    return {c.R + (1.0f - c.R) * t, c.G + (1.0f - c.G) * t, c.B + (1.0f - c.B) * t, c.A + (1.0f - c.A) * t};
}

Color Rgba(const Color& rgb, float alpha) {
    return {rgb.R, rgb.G, rgb.B, alpha};
}

// The unchecked cast holds because the constructor is the one place that fills this reference, and
// it stores a BattleWorld. The result is null once the reference no longer resolves, so callers
// test it.
BattleWorld* WorldOf(const Ref<Behaviour>& world) {
    return static_cast<BattleWorld*>(world.Get());
}

/// A burst that stops when its particle system is full: a count sized from outside input never runs a long loop.
void Burst(ParticleFx* particles, ParticleStyle style, glm::vec3 at, float speed, float size, float life,
           const Color& color, int count, float upBias) {
    if (particles == nullptr || count <= 0) {
        return;
    }
    if (const ParticleSystem* system = particles->System(style)) {
        // The request is cut to the free room: with a capacity of 500 and 490 live particles, 24
        // becomes 10. The inner max keeps the room from going negative if the system is over its
        // limit. Without a system for the style the count passes through unchanged.
        count = std::min(count, std::max(0, system->MaxParticles() - system->ParticleCount()));
    }
    particles->Burst(style, at, speed, size, life, color, count, upBias);
}

int BoundedCount(std::int64_t count) {
    // The clamp runs on the 64-bit value, before narrowing; narrowing first could wrap a huge
    // count into a plausible one.
    return static_cast<int>(std::clamp<std::int64_t>(count, 0, FxQuality::MaxParticles()));
}

/// The reactions of a weapon's row; a weapon without one reacts plainly.
WeaponPresentation::Reactions ReactionsOf(std::string_view weaponId) {
    const WeaponPresentation* row = WeaponPresentations::Find(weaponId);
    // The default-constructed reactions let callers branch on the result without a null check of
    // their own.
    return row != nullptr ? row->Fx : WeaponPresentation::Reactions{};
}

}  // namespace

WeaponFx::WeaponFx(BattleWorld& world) : _w(&world) {}

int WeaponFx::GlowCount(int radius, bool low) {
    // Widening before the multiplication matters, since 8 * radius could overflow an int. Radius 2
    // gives 32 particles, or 22 at low quality; radius -3 gives -8, which is clamped to 0.
    std::int64_t r = radius;
    return BoundedCount(low ? 6 * r + 10 : 8 * r + 16);
}

int WeaponFx::SmokeCount(int radius) {
    // The cast applies to radius before the multiplication, so the product is already 64-bit.
    // Radius 2 gives 10.
    return BoundedCount(3 * static_cast<std::int64_t>(radius) + 4);
}

float WeaponFx::Hex() const {
    BattleWorld* world = WorldOf(_w);
    // The fallback of 1 keeps sizes finite and non-zero when the world is gone.
    return world != nullptr ? WorldSpace::HexRadius(world->Layout()) : 1.0f;
}

// Dereferences the world without a check, as Top does, so call either one only after WorldOf(_w)
// has been found non-null.
glm::vec3 WeaponFx::Center(const CellKey& cell) const {
    return WorldSpace::CellCenter(WorldOf(_w)->Layout(), cell);
}

glm::vec3 WeaponFx::Top(const CellKey& cell) const {
    return WorldSpace::TopFace(WorldOf(_w)->Layout(), cell);
}

float WeaponFx::Diameter(float shapeSize) const {
    // A shape of size 1 has a radius of 0.17 hex, doubled here to a diameter: 0.34 for a hex
    // radius of 1.
    return Hex() * 0.17f * 2.0f * shapeSize;
}

float WeaponFx::MinPx(float shapeMinPx) const {
    Camera* camera = Camera::Main();
    float height = camera != nullptr ? static_cast<float>(camera->PixelHeight()) : 0.0f;
    // The largest of three floors wins: the shape's own, 14 pixels, and 2 % of the camera height.
    // A height of 1080 gives 21.6, so pieces stay readable on large screens; at 700 or below, or
    // without a camera, the 14 takes over from the percentage.
    return std::max({shapeMinPx, 14.0f, 0.02f * height});
}

void WeaponFx::HitStop() {
    if (BattleWorld* world = WorldOf(_w)) {
        // Stores an end time on the unscaled clock. A second hit overwrites it, so close hits
        // extend the stop from the latest one and their durations do not add up.
        world->HitStopUntil = static_cast<float>(Time::UnscaledNow()) + HitStopSeconds;
    }
}

void WeaponFx::Text(glm::vec3 p, std::string_view key, const Color& color) {
    BattleWorld* world = WorldOf(_w);
    if (world != nullptr && world->Feed) {
        world->Feed->Add(p, Loc::T(key), color);
    }
}

void WeaponFx::Shake(float amplitude, float seconds) {
    BattleWorld* world = WorldOf(_w);
    if (CameraRig* rig = world != nullptr ? world->Rig() : nullptr) {
        rig->Shake(amplitude, seconds);
    }
}

// Fetched on first use and kept. If the cached reference stops resolving, the next call asks
// again. The result can still be null, so callers check it; the cast relies on this being the one
// place that assigns _pieces.
ShapePieceFx* WeaponFx::Pieces() {
    if (!_pieces) {
        _pieces = ShapePieceFx::For(WorldOf(_w));
    }
    return static_cast<ShapePieceFx*>(_pieces.Get());
}

void WeaponFx::Fired(TankView* shooter, std::string_view weaponId) {
    BattleWorld* world = WorldOf(_w);
    if (shooter == nullptr || world == nullptr) {
        return;
    }
    WeaponStyle style = WeaponStyles::Get(weaponId);
    float hex = Hex();
    glm::vec3 tip = shooter->MuzzleTip();
    if (ImpactFx* fx = world->Fx()) {
        // This radius is in scene units and is not scaled by the hex radius, unlike the smoke puff
        // below it.
        fx->Flash(tip, 0.25f * style.Size, TowardWhite(style.Body, 0.5f));
    }
    Burst(world->Particles(), ParticleStyle::Soft, tip, 0.8f, 0.25f * hex, 0.8f, Color{0.8f, 0.8f, 0.8f, 0.4f}, 4,
          0.5f);
    if (style.Heavy) {
        if (RingFx* rings = world->Rings()) {
            // The ring spreads from the tank's position, not the muzzle, and is lifted by 0.05 so
            // it does not lie in the same plane as the ground.
            rings->Ring(shooter->Transform().Position() + Up * 0.05f, 0.3f * hex, 2.0f * hex,
                        Color{1.0f, 0.4f, 0.3f, 0.8f}, 1.0f);
        }
        Shake(0.05f, 0.4f);
    }
}

void WeaponFx::Exploded(const CellKey& cell, int radius, std::optional<std::string_view> detail,
                        std::string_view weaponId) {
    BattleWorld* world = WorldOf(_w);
    if (world == nullptr) {
        return;
    }
    glm::vec3 at = Center(cell);
    const WeaponPresentation::Reactions look = ReactionsOf(weaponId);
    // A keel weapon's "prism" explosion shows the breach for radius 0 and nothing for another
    // radius; either way it returns before the ordinary blast. An absent detail compares unequal
    // to the text, so it falls through to the looks below.
    if (look.Blast == BlastLook::Keel && detail == "prism") {
        if (radius == 0) {
            KeelBreach(cell);
        }
        return;
    }
    float hex = Hex();
    // The extra 0.6 gives a radius 0 blast a visible size: with a hex radius of 1, radius 0 yields
    // 0.6 and radius 2 yields 2.6. Flashes and most rings below scale from this value.
    float r = (static_cast<float>(radius) + 0.6f) * hex;
    ImpactFx* fx = world->Fx();
    RingFx* rings = world->Rings();
    ParticleFx* particles = world->Particles();
    // Tested before the weapon's blast look, so a shockwave looks the same for different weapons
    // and gets no glow, smoke or extras. Two rings with different reach and lifetime make it read
    // as a travelling front.
    if (detail == "shockwave") {
        if (rings != nullptr) {
            rings->Ring(at, 0.2f, 1.8f * r, Color{1.0f, 1.0f, 1.0f, 0.9f}, 0.5f);
            rings->Ring(at, 0.1f, 1.3f * r, Color{0.8f, 0.95f, 1.0f, 0.7f}, 0.7f);
        }
        Burst(particles, ParticleStyle::Soft, at, 3.0f, 0.4f * hex, 0.6f, Color{1.0f, 1.0f, 1.0f, 0.35f}, 12, 0.2f);
        return;
    }
    WeaponStyle style = WeaponStyles::Get(weaponId);
    // Both looks share this branch and differ in strength. With r = 2.6 the core's flash reaches
    // 3.64 against 2.86, and its first ring 7.8 against 5.72. The second ring, the shake and the
    // hit stop belong to the core alone.
    if (look.Blast == BlastLook::Nova || look.Blast == BlastLook::NovaCore) {
        bool core = look.Blast == BlastLook::NovaCore;
        if (fx != nullptr) {
            fx->Flash(at, r * (core ? 1.4f : 1.1f), Color{1.0f, 0.95f, 0.75f, 1.0f});
        }
        if (rings != nullptr) {
            rings->Ring(at, 0.2f, r * (core ? 3.0f : 2.2f), Color{1.0f, 0.9f, 0.6f, 0.9f}, core ? 0.9f : 0.6f);
        }
        if (WeatherView* weather = world->Weather()) {
            weather->Flash(core ? 0.5f : 0.2f);
        }
        if (core) {
            if (rings != nullptr) {
                rings->Ring(at, 0.3f, 3.6f * r, Color{1.0f, 0.48f, 0.12f, 0.85f}, 1.1f);
            }
            Shake(0.25f, 0.6f);
            HitStop();
        }
    } else if (look.Blast == BlastLook::Implosion) {
        int layer = cell.Layer;
        if (TerrainView* terrain = world->Terrain()) {
            // The scan runs to the top of the world and keeps the last solid layer, so it passes
            // over gaps: from layer 3 with solid cells at 4 and 7 it ends at 7. The collapse is
            // thus drawn on the visible surface above a buried blast. With nothing solid above,
            // the cell's own layer stays.
            for (int l = cell.Layer + 1; l <= world->Bounds().MaxLayer; ++l) {
                if (terrain->Grid().IsSolid(cell.Q, cell.R, l)) {
                    layer = l;
                }
            }
        }
        glm::vec3 t = Top(CellKey(cell.Q, cell.R, layer));
        if (rings != nullptr) {
            // The start radius is the larger one, so the ring closes inward and reads as suction.
            rings->Ring(t, 1.6f * r, 0.1f, Color{0.6f, 0.3f, 1.0f, 0.95f}, 0.55f);
            rings->Disc(t, r, 0.05f, Color{0.15f, 0.05f, 0.25f, 0.8f}, 0.6f);
        }
        Burst(particles, ParticleStyle::Heavy, t, 2.5f, 0.18f * hex, 1.0f, Color{0.45f, 0.28f, 0.55f, 0.9f}, 18, 0.8f);
        if (fx != nullptr) {
            fx->Flash(at, r, Color{0.8f, 0.6f, 1.0f, 1.0f});
        }
        Shake(0.2f, 0.5f);
        HitStop();
    } else if (look.Blast == BlastLook::Splash) {
        if (rings != nullptr) {
            // Sized by the hex radius alone, so a splash looks the same whatever the explosion's
            // radius. The return below also keeps the shared glow and smoke off the water.
            rings->Ring(Top(cell), 0.2f, 3.0f * hex, Color{0.5f, 0.8f, 1.0f, 0.85f}, 0.8f);
        }
        Burst(particles, ParticleStyle::Heavy, at, 4.0f, 0.18f * hex, 1.0f, Color{0.55f, 0.8f, 1.0f, 0.8f}, 26, 0.9f);
        return;
    } else {
        if (fx != nullptr) {
            fx->Flash(at, 1.15f * r, Toward(Color{1.0f, 0.85f, 0.5f, 1.0f}, style.Body, 0.3f));
        }
        if (rings != nullptr) {
            rings->Ring(at, 0.12f * hex, 1.4f * r, Rgba(style.Trail, 0.7f), 0.55f);
        }
        // A keel weapon gets here when its explosion was neither a breach nor a shockwave; it
        // shows the plain blast, and the text marks it as a glancing hit.
        if (look.Blast == BlastLook::Keel) {
            Text(at + Up * hex, "world.keel.glance", Color{1.0f, 0.8f, 0.45f, 1.0f});
        }
    }

    // Nova, implosion and plain blasts continue here and share the glow and smoke. Low quality
    // reduces the glow count but not the smoke.
    bool low = FxQuality::Level() == FxQualityLevel::Low;
    Burst(particles, ParticleStyle::Glow, at, 4.6f, 0.14f * hex, 0.7f, style.Glow(), GlowCount(radius, low), 0.5f);
    const Color soot{0.3f, 0.28f, 0.27f, 1.0f};
    // Each channel goes 35 % of the way from soot to the body tint darkened to 45 %, so the
    // weapon's hue shows through while the smoke stays dark. A body red of 1 gives 0.3 + (0.45 -
    // 0.3) * 0.35 = 0.3525.
    Color smoke{soot.R + (0.45f * style.Body.R - soot.R) * 0.35f, soot.G + (0.45f * style.Body.G - soot.G) * 0.35f,
                soot.B + (0.45f * style.Body.B - soot.B) * 0.35f, 0.5f};
    Burst(particles, ParticleStyle::Soft, at, 1.2f, 0.6f * hex, 1.4f, smoke, SmokeCount(radius), 0.5f);

    // Extras come on top of the shared part, so looks that returned earlier do not show them.
    if (look.Extra == BlastExtra::Sparks) {
        Burst(particles, ParticleStyle::Glow, at, 7.0f, 0.06f * hex, 0.35f, Color{1.0f, 0.95f, 0.5f, 1.0f}, 14, 0.3f);
    } else if (look.Extra == BlastExtra::Debris) {
        Burst(particles, ParticleStyle::Heavy, at, 2.5f, 0.14f * hex, 0.9f, Color{0.5f, 0.36f, 0.24f, 0.9f}, 10, 1.0f);
    }
}

void WeaponFx::KeelBreach(const CellKey& cell) {
    BattleWorld* world = WorldOf(_w);
    if (world == nullptr) {
        return;
    }
    float hex = Hex();
    const Color amber{1.0f, 0.66f, 0.22f, 0.9f};
    glm::vec3 c = Center(cell);
    // The beam stops at the world's top layer: from layer 3 with a top layer of 5 it reaches 5,
    // while in a taller world it reaches 7.
    int topLayer = std::min(world->Bounds().MaxLayer, cell.Layer + KeelReach);
    glm::vec3 b = Top(CellKey(cell.Q, cell.R, topLayer)) + Up * (0.45f * hex);
    if (LineFx* lines = world->Lines()) {
        // Both beams run along the same line. The pale one is about a third as wide and ends
        // sooner, so it reads as a hot core inside an amber glow that outlasts it.
        lines->Beam(c, b, amber, 0.22f * hex, 0.8f);
        lines->Beam(c, b, Color{1.0f, 0.95f, 0.72f, 1.0f}, 0.07f * hex, 0.55f);
    }
    if (RingFx* rings = world->Rings()) {
        for (int i = 0; cell.Layer + i <= topLayer; ++i) {
            // The lowest three rings spread wide and those above stay narrow. Starting at layer 3
            // and reaching 7, layers 3 to 5 get 1.8 hex and layers 6 and 7 get 0.8.
            float to = (i < 3 ? 1.8f : 0.8f) * hex;
            rings->Ring(Top(CellKey(cell.Q, cell.R, cell.Layer + i)), 0.12f * hex, to, amber, 0.85f);
        }
    }
    bool low = FxQuality::Level() == FxQualityLevel::Low;
    ParticleFx* particles = world->Particles();
    Burst(particles, ParticleStyle::Heavy, c, 5.0f, 0.22f * hex, 1.2f, Color{0.56f, 0.4f, 0.26f, 0.95f}, low ? 16 : 30,
          1.0f);
    Burst(particles, ParticleStyle::Soft, b, 2.5f, 0.6f * hex, 1.4f, Color{0.65f, 0.5f, 0.35f, 0.6f}, low ? 6 : 12,
          0.8f);
    Text(b + Up * (0.5f * hex), "world.keel.breach", amber);
    Shake(0.14f, 0.5f);
}

void WeaponFx::ShellEnded(const ProjectileTrace* trace, glm::vec3 at) {
    BattleWorld* world = WorldOf(_w);
    // A shell that ended by splitting leaves nothing here, because Split draws that moment from
    // its own event.
    if (trace == nullptr || world == nullptr || trace->EndReason == "Split") {
        return;
    }
    if (trace->ImpactCell) {
        // The struck cell's centre replaces the sampled position, which lines the effect up with
        // the effects Exploded draws at cell centres.
        at = Center(*trace->ImpactCell);
    }
    // The view points into the trace's own string, so it must not be kept beyond this call.
    std::string_view weapon = trace->WeaponId ? std::string_view(*trace->WeaponId) : std::string_view();
    float hex = Hex();
    ParticleFx* particles = world->Particles();
    RingFx* rings = world->Rings();
    const TraceEndLook end = ReactionsOf(weapon).TraceEnd;
    // A trace with a parent is a fragment. It gets 7 small embers in place of the 24 below, which
    // keeps a shell that breaks into many pieces from flooding the particle system.
    if (end == TraceEndLook::Embers && trace->ParentId >= 0) {
        Burst(particles, ParticleStyle::Glow, at, 1.5f, 0.08f * hex, 0.4f, Color{1.0f, 0.48f, 0.08f, 1.0f}, 7, 0.2f);
        return;
    }
    WeaponStyle style = WeaponStyles::Get(weapon);
    switch (end) {
        case TraceEndLook::SmokePuff:
            Burst(particles, ParticleStyle::Soft, at, 0.6f, 0.3f * hex, 0.8f, Color{0.4f, 0.4f, 0.4f, 0.4f}, 4, 0.5f);
            break;
        case TraceEndLook::Embers:
            Burst(particles, ParticleStyle::Glow, at, 3.0f, 0.18f * hex, 0.9f, Color{1.0f, 0.45f, 0.1f, 1.0f}, 24,
                  0.7f);
            break;
        case TraceEndLook::Grit:
            Burst(particles, ParticleStyle::Glow, at, 3.0f, 0.06f * hex, 0.4f, Color{1.0f, 0.8f, 0.5f, 1.0f}, 12, 0.2f);
            Burst(particles, ParticleStyle::Heavy, at, 1.8f, 0.1f * hex, 0.7f, Color{0.5f, 0.46f, 0.42f, 0.9f}, 8,
                  0.8f);
            break;
        case TraceEndLook::Earth: {
            // The blend goes 40 % toward the body tint, then its alpha is replaced by 0.55. A body
            // red of 1 gives 0.55 + 0.45 * 0.4 = 0.73. Both bursts use this colour so that dust
            // and clods match.
            Color earth = Rgba(Toward(Color{0.55f, 0.45f, 0.32f, 1.0f}, style.Body, 0.4f), 0.55f);
            Burst(particles, ParticleStyle::Soft, at, 1.5f, 0.5f * hex, 1.0f, earth, 8, 0.5f);
            Burst(particles, ParticleStyle::Heavy, at, 2.0f, 0.12f * hex, 0.8f, earth, 6, 1.0f);
            break;
        }
        case TraceEndLook::Disc:
            if (rings != nullptr) {
                rings->Disc(at, 0.3f * hex, 2.6f * hex, Color{1.0f, 1.0f, 0.8f, 0.75f}, 0.4f);
            }
            Burst(particles, ParticleStyle::Glow, at, 6.0f, 0.08f * hex, 0.4f, Color{1.0f, 1.0f, 0.7f, 1.0f}, 16, 0.0f);
            break;
        case TraceEndLook::Sinkhole:
            if (rings != nullptr) {
                // Runs from wide to narrow, so the ground seems to sink toward the impact;
                // DustRing below uses the opposite direction.
                rings->Ring(at, 1.8f * hex, 0.1f, Color{0.4f, 0.3f, 0.2f, 0.9f}, 0.5f);
            }
            Burst(particles, ParticleStyle::Heavy, at, 2.0f, 0.15f * hex, 1.0f, Color{0.45f, 0.35f, 0.25f, 0.9f}, 18,
                  0.3f);
            Shake(0.08f, 0.3f);
            break;
        case TraceEndLook::TrailSparks:
            Burst(particles, ParticleStyle::Glow, at, 4.0f, 0.08f * hex, 0.5f, style.Trail, 18, 0.5f);
            break;
        case TraceEndLook::DustRing:
            if (rings != nullptr) {
                rings->Ring(at, 0.2f * hex, 3.5f * hex, Color{0.6f, 0.45f, 0.3f, 0.8f}, 0.9f);
            }
            Burst(particles, ParticleStyle::Soft, at, 3.0f, 0.7f * hex, 1.6f, Color{0.55f, 0.45f, 0.35f, 0.55f}, 18,
                  0.1f);
            Shake(0.12f, 0.5f);
            break;
        case TraceEndLook::None:
            break;
    }
}

void WeaponFx::Split(glm::vec3 at, std::string_view weaponId, glm::vec3 dir) {
    BattleWorld* world = WorldOf(_w);
    if (world == nullptr) {
        return;
    }
    WeaponStyle style = WeaponStyles::Get(weaponId);
    float hex = Hex();
    if (ImpactFx* fx = world->Fx()) {
        fx->Flash(at, 0.5f * hex, TowardWhite(style.Body, 0.4f));
    }
    const SplitLook look = ReactionsOf(weaponId).Split;
    // A swarm doubles the sparks to 24. The direction plays no part here and matters just for the
    // canister.
    Burst(world->Particles(), ParticleStyle::Glow, at, 3.0f, 0.1f * hex, 0.5f, style.Trail,
          look == SplitLook::Swarm ? 24 : 12, 0.5f);
    if (look == SplitLook::Canister) {
        OpenCanister(at, dir);
    }
}

void WeaponFx::OpenCanister(glm::vec3 at, glm::vec3 dir) {
    ShapePieceFx* pieces = Pieces();
    if (pieces == nullptr) {
        return;
    }
    // A direction shorter than about 0.0001 cannot be normalised without dividing by almost zero,
    // so +Z stands in for it and the rotations below stay finite.
    glm::vec3 d = glm::dot(dir, dir) > 1e-8f ? glm::normalize(dir) : glm::vec3(0.0f, 0.0f, 1.0f);
    const ShapeSpec& spec = ShapeCatalog::Get("split", std::nullopt, std::nullopt, false);
    glm::quat base = Math::LookRotation(d, Up);
    float diameter = Diameter(spec.Size);
    float minPx = MinPx(spec.MinPx);
    for (int i = 0; i < 3; ++i) {
        // The roll is multiplied on the right, so it turns about the flight axis and not the
        // world's Z. The wedges sit at 0, 120 and 240 degrees around the direction of flight.
        glm::quat q = base * Math::AngleAxis(120.0f * static_cast<float>(i), glm::vec3(0.0f, 0.0f, 1.0f));
        ShapePiece piece;
        piece.ShapeId = "split_wedge";
        piece.From = at;
        // All three wedges share a short forward drift, which carries on the shell's motion, while
        // Radial pushes them apart at right angles to it.
        piece.To = at + d * (0.35f * diameter);
        piece.MoveTime = 0.15f;
        piece.Radial = q * Up;
        piece.OffFrom = 0.25f;
        piece.OffTo = 0.8f;
        piece.Rotation = q;
        // The wedge's own X axis is perpendicular to both the flight direction and its outward
        // direction, so the 30 degree turn tips it open like a petal.
        piece.SpinAxis = q * glm::vec3(1.0f, 0.0f, 0.0f);
        piece.SpinDeg = -30.0f;
        piece.Diameter = diameter;
        piece.SizeFrom = 1.0f;
        piece.SizeTo = 0.85f;
        // Slightly longer than MoveTime, so a wedge finishes its drift 0.04 s before it
        // disappears.
        piece.Life = 0.19f;
        piece.MinPx = minPx;
        piece.Gravity = 0.0f;
        pieces->Launch(piece);
    }
}

void WeaponFx::NetTorn(glm::vec3 at) {
    BattleWorld* world = WorldOf(_w);
    if (world == nullptr) {
        return;
    }
    float hex = Hex();
    const ShapeSpec& spec = ShapeCatalog::Get("dirtburst", std::nullopt, std::nullopt, false);
    if (ShapePieceFx* pieces = Pieces()) {
        float diameter = Diameter(spec.Size);
        float minPx = MinPx(spec.MinPx);
        for (int i = 0; i < 5; ++i) {
            // Negative pitch points up because the y component is -sin(pitch): -25 degrees gives y
            // of about 0.42, and 10 degrees gives about -0.17. Shreds 0, 2 and 4 rise while 1 and
            // 3 dip.
            float pitch = (i % 2 == 0 ? -25.0f : 10.0f) * Math::Deg2Rad;
            // Steps of 72 degrees spread the five shreds evenly around the circle: 15, 87, 159,
            // 231 and 303.
            float yaw = (15.0f + 72.0f * static_cast<float>(i)) * Math::Deg2Rad;
            glm::vec3 v{std::cos(pitch) * std::sin(yaw), -std::sin(pitch), std::cos(pitch) * std::cos(yaw)};
            ShapePiece piece;
            piece.ShapeId = "net_shred";
            piece.From = at;
            // Start and end coincide and MoveTime is 0, so the centre stays put; the spreading
            // comes from the offset along Radial, with gravity acting on top.
            piece.To = at;
            piece.MoveTime = 0.0f;
            piece.Radial = v;
            piece.OffFrom = 0.1f;
            piece.OffTo = 1.7f;
            piece.Rotation = Math::LookRotation(v, Up);
            // The pitch stays far from vertical, so this cross product with Up does not vanish.
            piece.SpinAxis = glm::cross(v, Up);
            piece.SpinDeg = 220.0f;
            piece.Diameter = diameter;
            piece.SizeFrom = 1.0f;
            piece.SizeTo = 0.3f;
            piece.Life = 0.55f;
            piece.MinPx = minPx;
            piece.Gravity = 1.5f * hex;
            pieces->Launch(piece);
        }
    }
    // Outside the piece check on purpose of order: the dirt still flies when no piece launcher is
    // available.
    Burst(world->Particles(), ParticleStyle::Heavy, at, 3.0f, 0.13f * hex, 1.1f, Color{0.47f, 0.33f, 0.19f, 0.95f}, 24,
          0.25f);
}

void WeaponFx::Bounced(const CellKey& cell, bool water) {
    BattleWorld* world = WorldOf(_w);
    if (world == nullptr) {
        return;
    }
    float hex = Hex();
    glm::vec3 p = Top(cell);
    if (!water) {
        EnvView* env = world->Env();
        // The flag from the event wins; without it, the cell directly above the contact cell is
        // looked up, so a shell skipping over a flooded cell still splashes. With no environment
        // view the contact counts as dry.
        water = env != nullptr && env->Overlay().IsWater(cell.Up(1));
    }
    ParticleFx* particles = world->Particles();
    RingFx* rings = world->Rings();
    if (water) {
        Burst(particles, ParticleStyle::Heavy, p, 3.0f, 0.12f * hex, 0.6f, Color{0.6f, 0.85f, 1.0f, 0.8f}, 14, 1.0f);
        if (rings != nullptr) {
            rings->Ring(p + Up * 0.02f, 0.1f * hex, 0.9f * hex, Color{0.7f, 0.9f, 1.0f, 0.8f}, 0.6f);
        }
    } else {
        if (rings != nullptr) {
            rings->Ring(p + Up * 0.02f, 0.1f * hex, 0.8f * hex, Color{1.0f, 1.0f, 1.0f, 0.7f}, 0.4f);
        }
        Burst(particles, ParticleStyle::Soft, p, 1.0f, 0.3f * hex, 0.6f, Color{0.7f, 0.65f, 0.55f, 0.45f}, 5, 0.5f);
    }
}

void WeaponFx::Beam(const CellKey& from, const CellKey& to, std::optional<std::string_view> weaponId) {
    BattleWorld* world = WorldOf(_w);
    if (world == nullptr) {
        return;
    }
    float hex = Hex();
    glm::vec3 a = Center(from);
    glm::vec3 b = Center(to);
    if (LineFx* lines = world->Lines()) {
        lines->Beam(a, b, Color{0.5f, 1.0f, 1.0f, 1.0f}, 0.16f * hex, 0.5f);
        // The white core is thinner and ends 0.15 s before the cyan beam around it.
        lines->Beam(a, b, Color{1.0f, 1.0f, 1.0f, 1.0f}, 0.05f * hex, 0.35f);
    }
    Burst(world->Particles(), ParticleStyle::Glow, b, 3.0f, 0.08f * hex, 0.4f, Color{0.5f, 1.0f, 1.0f, 1.0f}, 12, 0.5f);
    const ShapeSpec& spec = ShapeCatalog::Get(weaponId.value_or("lance"), std::nullopt, std::nullopt, false);
    ShapePieceFx* pieces = Pieces();
    glm::vec3 along = b - a;
    // Beam and sparks are already drawn by now, so this drops just the travelling tip. A nearly
    // zero length, with both ends in one cell for example, gives no direction to build the
    // rotation from.
    if (pieces == nullptr || !spec.Has(ShapeFlags::BeamTip) || glm::dot(along, along) < 1e-6f) {
        return;
    }
    ShapePiece tip;
    tip.ShapeId = spec.ShapeId;
    tip.From = a;
    tip.To = b;
    // The tip covers the whole distance in 0.12 s and spends the rest of its 0.45 s life at the
    // far end, shrinking to nothing.
    tip.MoveTime = 0.12f;
    tip.Radial = glm::vec3(0.0f);
    tip.OffFrom = 0.0f;
    tip.OffTo = 0.0f;
    tip.Rotation = Math::LookRotation(along, Up);
    tip.SpinAxis = glm::vec3(0.0f);
    tip.SpinDeg = 0.0f;
    tip.Diameter = Diameter(spec.Size);
    tip.SizeFrom = 1.0f;
    tip.SizeTo = 0.0f;
    tip.Life = 0.45f;
    tip.MinPx = MinPx(spec.MinPx);
    tip.Gravity = 0.0f;
    pieces->Launch(tip);
}

void WeaponFx::HomingLocked(TankView* target) {
    BattleWorld* world = WorldOf(_w);
    if (target == nullptr || world == nullptr) {
        return;
    }
    float hex = Hex();
    if (RingFx* rings = world->Rings()) {
        // Shrinks from 1.4 to 0.7 hex, closing on the tank like a sight. It also receives the
        // tank's scene object, so the target must be non-null here.
        rings->Ring(target->Transform().Position(), 1.4f * hex, 0.7f * hex, Color{0.35f, 1.0f, 0.45f, 0.95f}, 0.9f,
                    1.0f, &target->Object());
    }
}

void WeaponFx::Tunneled(const CellKey& to) {
    BattleWorld* world = WorldOf(_w);
    if (world == nullptr) {
        return;
    }
    int layer = to.Layer;
    if (TerrainView* terrain = world->Terrain()) {
        // Climbs through touching solid cells and stops at the first gap: from layer 3 with 4 and
        // 5 solid and 6 empty it ends at 5. Unlike the implosion's scan, it does not jump to
        // ground above a cavity, so the dust appears where the tunnel opens.
        for (int i = 0; i < MaxClimb && terrain->Grid().IsSolid(to.Q, to.R, layer + 1); ++i) {
            ++layer;
        }
    }
    float hex = Hex();
    glm::vec3 t = Top(CellKey(to.Q, to.R, layer));
    if (RingFx* rings = world->Rings()) {
        rings->Ring(t + Up * 0.04f, 0.2f * hex, 0.85f * hex, Color{0.68f, 0.46f, 0.22f, 0.8f}, 0.35f);
    }
    ParticleFx* particles = world->Particles();
    Burst(particles, ParticleStyle::Heavy, t, 2.1f, 0.15f * hex, 0.7f, Color{0.5f, 0.4f, 0.3f, 0.9f}, 10, 1.0f);
    Burst(particles, ParticleStyle::Soft, t, 1.2f, 0.34f * hex, 0.7f, Color{0.6f, 0.46f, 0.3f, 0.5f}, 5, 0.2f);
}

void WeaponFx::Chained(const CellKey& from, TankView* target, const CellKey& toSupport) {
    BattleWorld* world = WorldOf(_w);
    if (world == nullptr) {
        return;
    }
    float hex = Hex();
    // Without a tank the bolt still needs an end point, so it strikes the top of the supporting
    // cell.
    glm::vec3 e = target != nullptr ? target->Center() : Top(toSupport);
    if (LineFx* lines = world->Lines()) {
        lines->Bolt(Center(from), e, Color{0.8f, 0.5f, 1.0f, 1.0f}, 0.08f * hex, 0.6f, 0.35f * hex);
    }
    Burst(world->Particles(), ParticleStyle::Glow, e, 2.0f, 0.08f * hex, 0.4f, Color{0.85f, 0.6f, 1.0f, 1.0f}, 10,
          0.5f);
}

void WeaponFx::DeepChargePrimed(const CellKey& cell) {
    BattleWorld* world = WorldOf(_w);
    if (world == nullptr) {
        return;
    }
    float hex = Hex();
    glm::vec3 t = Top(cell) + Up * 0.04f;
    if (RingFx* rings = world->Rings()) {
        // Ring and disc both contract, the reverse of a normal blast ring, so the charge appears
        // to gather energy. The disc ends slightly earlier than the ring.
        rings->Ring(t, 2.4f * hex, 0.15f * hex, Color{0.72f, 0.38f, 1.0f, 0.95f}, 0.42f);
        rings->Disc(t, 0.8f * hex, 0.1f * hex, Color{0.25f, 0.08f, 0.4f, 0.8f}, 0.4f);
    }
    Burst(world->Particles(), ParticleStyle::Glow, t, 1.4f, 0.08f * hex, 0.5f, Color{0.85f, 0.55f, 1.0f, 1.0f}, 12,
          0.15f);
}

}  // namespace tarvik
