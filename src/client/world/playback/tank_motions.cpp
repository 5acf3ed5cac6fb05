/*
 * Turns battle events into short tank animations. A start method finds the seat's view and, where
 * the motion needs one, a target cell, marks the seat as moving and launches a frame routine.
 * Glides, slides, tumbles and arcs give their drawing to Sweep as a callback, while the fall has
 * its own loop and the teleport its own waits. Positions are computed from fixed end points and a
 * share of the duration, so the path does not drift with the frame rate. A view can vanish between
 * frames, so routines look it up again after waiting, and they call EndMotion even when it is
 * gone.
 */
#include "client/world/playback/tank_motions.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>

#include <glm/geometric.hpp>

#include "client/ui/loc/loc.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/fx/ring_fx.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_attachments.h"
#include "client/world/terrain/tank_view.h"
#include "core/contracts/effect_event.h"
#include "host/app/time.h"
#include "host/math/math.h"
#include "host/math/random.h"
#include "host/scene/transform.h"

namespace tarvik {

namespace {

void SetParachute(TankView& view, bool on) {
    if (TankAttachments* attachments = view.Attachments()) {
        attachments->SetParachute(on);
    }
}

void SetWings(TankView& view, bool on) {
    if (TankAttachments* attachments = view.Attachments()) {
        attachments->SetWings(on);
    }
}

constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
constexpr float Pi = std::numbers::pi_v<float>;
constexpr Color Dust{0.7f, 0.65f, 0.55f, 0.45f};
constexpr Color FallDust{0.65f, 0.6f, 0.5f, 0.5f};
constexpr Color GustStreak{1.0f, 1.0f, 1.0f, 0.5f};
constexpr Color TumbleSmoke{0.3f, 0.3f, 0.3f, 0.5f};
constexpr Color LiftDust{0.55f, 0.52f, 0.5f, 0.9f};
constexpr Color TornadoStreak{0.9f, 0.95f, 1.0f, 0.8f};
constexpr Color HurlTrail{1.0f, 1.0f, 1.0f, 0.6f};
constexpr Color TornadoTrail{0.85f, 0.95f, 1.0f, 0.65f};
// Alpha 0 is what Arc tests, so this colour turns off both the glow trail and the ring at the
// landing.
constexpr Color NoTrail{0.0f, 0.0f, 0.0f, 0.0f};

constexpr float GlideSeconds = 0.9f;
constexpr float GlideRise = 0.6f;
constexpr float SlideSeconds = 0.28f;
constexpr float TumbleSeconds = 1.3f;
constexpr float TumbleLayers = 22.0f;
constexpr float TumbleSpinDeg = 540.0f;
// The camera follows a tumble for this share of its time. The drop grows with the square of the
// share, so at 0.6 the tank is 0.36 x 22, about 7.9 layers down, when the camera lets go.
constexpr float TumbleFollowShare = 0.6f;
constexpr float TumbleSmokeChance = 0.3f;
constexpr float RingLift = 0.05f;
constexpr float RingLife = 0.35f;
// Compared with a squared distance, so it stands for 0.01 world units across the ground.
constexpr float MinTurnSquared = 0.0001f;

// Does not clamp `t`; callers bring it into 0 to 1 first, as a larger value would carry the tank
// past `b`.
glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t) {
    return a + (b - a) * t;
}

// Heading in degrees across the ground, height ignored. The x difference goes first into atan2, so
// +Z gives 0 and +X gives 90.
float YawTowards(glm::vec3 from, glm::vec3 to) {
    return std::atan2(to.x - from.x, to.z - from.z) * 180.0f / Pi;
}

// Guards YawTowards: when the points lie almost straight above each other there is no meaningful
// heading, and the tank keeps the one it has.
bool Turns(glm::vec3 from, glm::vec3 to) {
    float dx = to.x - from.x;
    float dz = to.z - from.z;
    return dx * dx + dz * dz > MinTurnSquared;
}

// The seat's tank view, the seat marked as moving; none (and nothing marked) without a view or a target.
TankView* Mover(EventApplier& applier, const EffectEvent& e, const std::optional<CellKey>& target) {
    TankView* view = applier.World().Tank(e.Seat);
    // Both checks come before the mark. A seat marked without a routine to call EndMotion would
    // keep its events held back. A non-null result also tells the caller that the target can be
    // dereferenced.
    if (view == nullptr || !target.has_value()) {
        return nullptr;
    }
    applier.MarkFalling(e.Seat);
    return view;
}

// Shows a motion each frame at its share of `seconds`, 0 on the frame it starts, until the share reaches 1 (that
// frame is not shown) or the view is gone. On the world's replay scale when given one, else on plain game time. Run
// as a child of the motion's routine, which goes on in the same frame once it ends.
Routine Sweep(Ref<TankView> v, float seconds, const BattleWorld* replayScaled,
              std::function<void(TankView& view, float k)> show) {
    float t = 0.0f;
    // Looks the view up again on every pass, because it may have been destroyed during the wait
    // below.
    while (TankView* view = v.Get()) {
        show(*view, t / seconds);
        co_await Wait::NextFrame();
        // The scale is read anew each frame, so a change of replay speed takes effect in the
        // middle of a motion.
        t += replayScaled != nullptr ? Time::Delta() * replayScaled->ReplayScale : Time::Delta();
        // Leaves before the full share is shown, so a caller that needs the exact end point must
        // place the tank there itself.
        if (t >= seconds) {
            break;
        }
    }
}

}  // namespace

TankMotions::TankMotions(EventApplier& applier) : _applier(&applier) {}

float TankMotions::FallSeconds(float layers, bool chute) {
    // Drops of less than one layer, and targets above the start, count as one layer: 0.27 s. Five
    // layers take 0.55 s, and from about 13 layers on the cap of 1.1 s holds, which a parachute
    // stretches to 1.76 s.
    float seconds = std::clamp(std::max(layers, 1.0f) * 0.07f + 0.2f, 0.25f, 1.1f);
    return chute ? seconds * 1.6f : seconds;
}

float TankMotions::WarpHeight(glm::vec3 from, glm::vec3 to) {
    // A quarter of the distance plus one, so even a warp on the spot rises by 1. A distance of 8
    // gives a height of 3.
    return glm::distance(from, to) * 0.25f + 1.0f;
}

float TankMotions::WarpSeconds(float height) {
    // A height of 3 gives 0.24 + 0.45 = 0.69 s; the cap of 1 s is reached at a height of about
    // 6.9.
    return std::clamp(height * 0.08f + 0.45f, 0.5f, 1.0f);
}

// The routines are members and read `_applier` after their waits, so this object and its applier
// must outlive them or the routines must be stopped first.
void TankMotions::Run(Routine routine) {
    _applier->World().StartRoutine(std::move(routine));
}

// Start operations.

void TankMotions::StartFall(const EffectEvent& e) {
    BattleWorld& world = _applier->World();
    TankView* view = world.Tank(e.Seat);
    if (view == nullptr || !e.ToCell.has_value()) {
        return;
    }
    glm::vec3 from = view->RestPosition();
    glm::vec3 to = WorldSpace::TopFace(world.Layout(), *e.ToCell);
    // The layer count for the duration is measured from the two heights. The event's Amount is
    // passed on separately and only decides about the shake and dust at the landing.
    float layers = (from.y - to.y) / WorldSpace::LayerHeight(world.Layout());
    bool chute = _applier->TakeAirbrake(e.Seat);
    if (chute) {
        SetParachute(*view, true);
    }
    float duration = FallSeconds(layers, chute);
    _applier->MarkFalling(e.Seat);
    Run(Fall(e.Seat, view, from, to, duration, e.Amount, chute));
}

void TankMotions::StartGlide(const EffectEvent& e) {
    TankView* view = Mover(*_applier, e, e.ToCell);
    if (view == nullptr) {
        return;
    }
    SetWings(*view, true);
    Run(Glide(e.Seat, view, view->RestPosition(), WorldSpace::TopFace(_applier->World().Layout(), *e.ToCell)));
}

void TankMotions::StartSlide(const EffectEvent& e, bool gust) {
    BattleWorld& world = _applier->World();
    // The event may name its target in either field; ToCell wins when both are set.
    std::optional<CellKey> target = e.ToCell.has_value() ? e.ToCell : e.Cell;
    TankView* view = Mover(*_applier, e, target);
    if (view == nullptr) {
        return;
    }
    glm::vec3 to = WorldSpace::TopFace(world.Layout(), *target);
    glm::vec3 from = view->RestPosition();
    if (gust) {
        if (ParticleFx* particles = world.Particles()) {
            particles->Burst(ParticleStyle::Streak, view->Center(), 6.0f, 0.05f, 0.5f, GustStreak, 10, 0.0f);
        }
    }
    Run(Slide(e.Seat, view, from, to));
}

void TankMotions::StartTeleport(const EffectEvent& e) {
    TankView* view = Mover(*_applier, e, e.ToCell);
    if (view == nullptr) {
        return;
    }
    Run(Teleport(e.Seat, view, WorldSpace::TopFace(_applier->World().Layout(), *e.ToCell)));
}

void TankMotions::StartTumble(const EffectEvent& e) {
    // Does not go through Mover, because a tumble off the island has no target cell to require.
    TankView* view = _applier->World().Tank(e.Seat);
    if (view == nullptr) {
        return;
    }
    _applier->MarkFalling(e.Seat);
    _applier->TankText(e.Seat, Loc::T("popup.fall"), FallTextColor);
    Run(Tumble(e.Seat, view));
}

void TankMotions::StartRelocate(const EffectEvent& e) {
    BattleWorld& world = _applier->World();
    TankView* view = Mover(*_applier, e, e.ToCell);
    if (view == nullptr) {
        return;
    }
    glm::vec3 from = view->RestPosition();
    glm::vec3 to = WorldSpace::TopFace(world.Layout(), *e.ToCell);
    float h = _applier->Hex();
    // A missing detail becomes an empty view and takes the plain warp path at the end. The view
    // points into the event, so it must not be carried into the routine.
    std::string_view detail = e.Detail.has_value() ? std::string_view(*e.Detail) : std::string_view();
    ParticleFx* particles = world.Particles();
    RingFx* rings = world.Rings();
    constexpr Color Warp = EventApplier::WarpColor;
    if (detail == "lift") {
        if (particles != nullptr) {
            particles->Burst(ParticleStyle::Heavy, from, 1.6f, 0.12f * h, 0.7f, LiftDust, 10, 0.6f);
        }
        // A lift is a straight half-second move: height 0 removes the arc, and there is no text,
        // ring, trail or camera follow.
        Run(Arc(e.Seat, view, from, to, 0.0f, 0.5f, 0.0f, NoTrail, false));
        return;
    }
    if (detail != "swap") {
        _applier->TankText(e.Seat, Loc::T("popup.warp"), Warp);
    }
    if (rings != nullptr) {
        rings->Ring(from + Up * RingLift, 0.9f, 0.05f, Warp, RingLife);
    }
    if (detail == "swap") {
        // A swap has a fixed low arc and leaves the camera alone, while the warp below scales its
        // height and time with the distance and is followed.
        Run(Arc(e.Seat, view, from, to, 1.2f, 0.6f, 0.0f, Warp, false));
        return;
    }
    float height = WarpHeight(from, to);
    Run(Arc(e.Seat, view, from, to, height, WarpSeconds(height), 0.0f, Warp, true));
}

void TankMotions::StartHurl(const EffectEvent& e) {
    std::optional<CellKey> target = e.ToCell.has_value() ? e.ToCell : e.Cell;
    TankView* view = Mover(*_applier, e, target);
    if (view == nullptr) {
        return;
    }
    _applier->TankText(e.Seat, Loc::T("popup.hurl"), ThrowTextColor);
    glm::vec3 to = WorldSpace::TopFace(_applier->World().Layout(), *target);
    // 720 degrees are two full turns, so the spin comes round to upright as the tank lands.
    Run(Arc(e.Seat, view, view->RestPosition(), to, 1.4f, 0.65f, 720.0f, HurlTrail, true));
}

void TankMotions::StartTornadoThrow(const EffectEvent& e) {
    BattleWorld& world = _applier->World();
    TankView* view = Mover(*_applier, e, e.ToCell);
    if (view == nullptr) {
        return;
    }
    _applier->TankText(e.Seat, Loc::T("popup.whirlwind"), ThrowTextColor);
    float h = _applier->Hex();
    if (ParticleFx* particles = world.Particles()) {
        particles->Burst(ParticleStyle::Streak, view->Center(), 5.0f, 0.06f * h, 0.8f, TornadoStreak, 18, 0.4f);
    }
    glm::vec3 from = view->RestPosition();
    glm::vec3 to = WorldSpace::TopFace(world.Layout(), *e.ToCell);
    // Height difference counts twice, in the distance and on its own. With 3 across, 4 up and a
    // hex size of 1, this is 5 x 0.2 + 4 x 0.5 + 1.8 = 4.8.
    float height = glm::distance(from, to) * 0.2f + std::abs(to.y - from.y) * 0.5f + 1.8f * h;
    Run(Arc(e.Seat, view, from, to, height, 1.0f, 540.0f, TornadoTrail, false));
}

// Frame routines. A tank view destroyed under a running motion ends it as if it had landed.

Routine TankMotions::Fall(int seat, Ref<TankView> v, glm::vec3 from, glm::vec3 to, float duration, int layers,
                          bool chute) {
    BattleWorld& world = _applier->World();
    float t = 0.0f;
    while (t < duration && v) {
        // Time advances before the tank is placed, so the first frame already shows movement,
        // unlike Sweep, which starts at share 0.
        t += Time::Delta() * world.ReplayScale;
        float k = std::clamp(t / duration, 0.0f, 1.0f);
        // A free fall speeds up and a parachute sinks evenly: at half the time the first has
        // covered 25% of the height, the second 50%. The sideways part is even in both cases.
        float rise = chute ? k : k * k;
        v->Place({std::lerp(from.x, to.x, k), std::lerp(from.y, to.y, rise), std::lerp(from.z, to.z, k)});
        co_await Wait::NextFrame();
    }
    if (TankView* view = v.Get()) {
        view->Place(to);
        SetParachute(*view, false);
        if (layers > 0) {
            view->Shake(0.25f);
            if (ParticleFx* particles = world.Particles()) {
                particles->Burst(ParticleStyle::Soft, to, 0.8f, 0.35f, 0.9f, FallDust, 5, 0.5f);
            }
        }
    }
    _applier->EndMotion(seat);
}

Routine TankMotions::Glide(int seat, Ref<TankView> v, glm::vec3 from, glm::vec3 to) {
    if (v && Turns(from, to)) {
        v->SetBodyYaw(YawTowards(from, to));
    }
    auto show = [from, to](TankView& view, float k) {
        // The sine is 0 at both ends and 1 in the middle, so the extra height peaks at 0.6 halfway
        // and leaves the end points untouched.
        view.Place(Lerp(from, to, std::clamp(k, 0.0f, 1.0f)) + Up * (std::sin(k * Pi) * GlideRise));
    };
    co_await Sweep(v, GlideSeconds, nullptr, show);
    if (TankView* view = v.Get()) {
        view->Place(to);
        SetWings(*view, false);
    }
    _applier->EndMotion(seat);
}

Routine TankMotions::Slide(int seat, Ref<TankView> v, glm::vec3 from, glm::vec3 to) {
    BattleWorld& world = _applier->World();
    auto show = [from, to](TankView& view, float k) {
        // Starts fast and brakes: at half the time 1 - 0.5 x 0.5 = 75% of the way is done.
        float rest = 1.0f - k;
        view.Place(Lerp(from, to, std::clamp(1.0f - rest * rest, 0.0f, 1.0f)));
    };
    co_await Sweep(v, SlideSeconds, nullptr, show);
    if (TankView* view = v.Get()) {
        view->Place(to);
        if (ParticleFx* particles = world.Particles()) {
            particles->Burst(ParticleStyle::Soft, to, 0.5f, 0.25f, 0.6f, Dust, 3, 0.5f);
        }
    }
    _applier->EndMotion(seat);
}

Routine TankMotions::Teleport(int seat, Ref<TankView> v, glm::vec3 to) {
    BattleWorld& world = _applier->World();
    // Flashes a ring and sparks at a point; the ring closes on the way out and opens on the way in.
    auto flash = [&world](glm::vec3 at, float from, float until) {
        if (RingFx* rings = world.Rings()) {
            rings->Ring(at + Up * RingLift, from, until, TeleportColor, RingLife);
        }
        if (ParticleFx* particles = world.Particles()) {
            particles->Burst(ParticleStyle::Glow, at + Up * 0.3f, 2.5f, 0.1f, 0.5f, TeleportColor, 24, 0.5f);
        }
    };
    // The view is tested again after each wait. If it goes missing, the remaining steps and their
    // waits are skipped and the seat is still released. A full teleport waits 0.2 + 0.15 + 0.15 =
    // 0.5 s.
    if (v) {
        flash(v->RestPosition(), 0.9f, 0.05f);
        co_await Wait::Seconds(0.2);
    }
    if (v) {
        v->SetVisible(false);
        co_await Wait::Seconds(0.15);
    }
    if (TankView* view = v.Get()) {
        view->Place(to);
        view->SetVisible(true);
        flash(to, 0.05f, 0.9f);
        co_await Wait::Seconds(0.15);
    }
    _applier->EndMotion(seat);
}

Routine TankMotions::Tumble(int seat, Ref<TankView> v) {
    BattleWorld& world = _applier->World();
    if (!v) {
        // The start has already marked the seat, so even this early way out must release it.
        _applier->EndMotion(seat);
        co_return;
    }
    glm::vec3 from = v->RestPosition();
    float drop = TumbleLayers * WorldSpace::LayerHeight(world.Layout());
    float x = Random::Range(-1.0f, 1.0f);
    float z = Random::Range(-1.0f, 1.0f);
    // The fixed upward part keeps the axis at least 0.2 long, even if both random parts come out
    // as 0.
    glm::vec3 axis{x, 0.2f, z};
    float length = glm::length(axis);
    axis = length > 0.00001f ? axis / length : glm::vec3(0.0f);
    auto show = [&world, from, drop, axis](TankView& view, float share) {
        float k = std::clamp(share, 0.0f, 1.0f);
        view.Place(from - Up * (k * k * drop));
        if (axis != glm::vec3(0.0f)) {
            view.Transform().SetLocalRotation(Math::AngleAxis(k * TumbleSpinDeg, axis));
        }
        CameraRig* rig = world.Rig();
        if (k < TumbleFollowShare && rig != nullptr) {
            rig->Follow(view.Center());
        }
        if (Random::Value() < TumbleSmokeChance) {
            if (ParticleFx* particles = world.Particles()) {
                particles->Emit(ParticleStyle::Soft, view.Center(), Up * 0.5f, 0.2f, 0.8f, TumbleSmoke, 1, 0.0f);
            }
        }
    };
    co_await Sweep(v, TumbleSeconds, &world, show);
    if (TankView* view = v.Get()) {
        // Only the rotation is put back, so that the view is upright when it is next placed. The
        // position stays down where the last frame left it, as there is no landing.
        view->Transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
    _applier->EndMotion(seat);
}

Routine TankMotions::Arc(int seat, Ref<TankView> v, glm::vec3 from, glm::vec3 to, float height, float duration,
                         float spinDeg, Color trail, bool follow) {
    BattleWorld& world = _applier->World();
    float h = _applier->Hex();
    // Only spinning arcs turn the body towards the target; relocations pass a spin of 0 and keep
    // their heading.
    if (v && spinDeg != 0.0f && Turns(from, to)) {
        v->SetBodyYaw(YawTowards(from, to));
    }
    auto show = [&world, from, to, height, spinDeg, trail, follow, h](TankView& view, float share) {
        float k = std::clamp(share, 0.0f, 1.0f);
        view.Place(Lerp(from, to, k) + Up * (std::sin(k * Pi) * height));
        if (spinDeg != 0.0f) {
            view.Transform().SetLocalRotation(Math::AngleAxis(k * spinDeg, glm::vec3(1.0f, 0.0f, 0.0f)));
        }
        if (trail.A > 0.0f) {
            if (ParticleFx* particles = world.Particles()) {
                particles->Emit(ParticleStyle::Glow, view.Center(), glm::vec3(0.0f), 0.12f * h, 0.4f, trail, 1, 0.0f);
            }
        }
        CameraRig* rig = world.Rig();
        if (follow && rig != nullptr) {
            rig->Follow(view.Center());
        }
    };
    co_await Sweep(v, duration, &world, show);
    if (TankView* view = v.Get()) {
        view->Place(to);
        // Clears the spin left by the last frame shown, which stops short of the full angle.
        view->Transform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        if (trail.A > 0.0f) {
            if (RingFx* rings = world.Rings()) {
                rings->Ring(to + Up * RingLift, 0.05f, 0.9f, trail, RingLife);
            }
        }
        if (ParticleFx* particles = world.Particles()) {
            particles->Burst(ParticleStyle::Soft, to, 0.6f, 0.3f, 0.7f, Dust, 4, 0.5f);
        }
    }
    _applier->EndMotion(seat);
}

}  // namespace tarvik
