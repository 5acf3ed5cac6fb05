// The feel director's reactions to shots, explosions, damage, eliminations, shields and disaster combos.
#include <algorithm>
#include <cmath>

#include "client/services/feel/callout_texts.h"
#include "client/services/feel/combo_rules.h"
#include "client/services/feel/feel_director.h"
#include "client/services/feel/feel_settings.h"
#include "client/services/feel/feel_signals.h"
#include "client/services/feel/haptic_feedback.h"
#include "client/ui/loc/loc.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/fx/fx_quality.h"
#include "client/world/fx/particle_fx.h"
#include "client/world/fx/ring_fx.h"
#include "client/world/fx/shield_fx.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "core/contracts/effect_event.h"
#include "core/rules/ruleset.h"
#include "host/math/math.h"
#include "host/math/random.h"
#include "host/scene/scene_object.h"

namespace tarvik {

namespace {

constexpr glm::vec3 Up{0.0f, 1.0f, 0.0f};
/// How far above a top face warning and near-miss rings lie.
constexpr float RingLift = 0.06f;

// A missing text equals nothing, not even an empty value, so callers needn't check first that the
// detail is there.
bool Is(const std::optional<std::string>& text, std::string_view value) {
    return text.has_value() && *text == value;
}

bool InSeats(int seat) {
    return seat >= 0 && seat < FeelDirector::MaxSeats;
}

struct HazardLabel {
    std::string_view Detail;
    std::string_view Key;
    tarvik::Color Color;
};

// Details are matched exactly, and two may share one text and colour, as fire and burn do.
constexpr std::array<HazardLabel, 5> HazardLabels{{
    {.Detail = "fire", .Key = "hazard.damage.burn", .Color = {1.0f, 0.55f, 0.25f, 1.0f}},
    {.Detail = "burn", .Key = "hazard.damage.burn", .Color = {1.0f, 0.55f, 0.25f, 1.0f}},
    {.Detail = "drown", .Key = "hazard.damage.drown", .Color = {0.5f, 0.85f, 1.0f, 1.0f}},
    {.Detail = "lightning", .Key = "hazard.damage.lightning", .Color = {1.0f, 0.9f, 0.45f, 1.0f}},
    {.Detail = "shock", .Key = "hazard.damage.shock", .Color = {1.0f, 0.9f, 0.45f, 1.0f}},
}};

/// The label of a kind of hazard damage and its colour; none (and white) for any other detail.
std::optional<std::string> HazardDamageLabel(const std::optional<std::string>& detail, tarvik::Color& color) {
    // Set ahead of the first return, so the caller's colour is defined on each path.
    color = tarvik::Color{1.0f, 1.0f, 1.0f, 1.0f};
    if (!detail.has_value()) {
        return std::nullopt;
    }
    for (const HazardLabel& label : HazardLabels) {
        if (*detail == label.Detail) {
            color = label.Color;
            return Loc::T(label.Key);
        }
    }
    return std::nullopt;
}

float HexRadiusOf(const BattleWorld& world) {
    return WorldSpace::HexRadius(world.Layout());
}

}  // namespace

// The recoil comes first because it needs no view of the tank; the muzzle ring and puff are
// skipped when the tank isn't active in the scene. A heavy shot at high intensity recoils by 1.8 *
// 1.4 = 2.52.
void FeelDirector::FiredJuice(int seat, bool heavy) {
    float s = FeelSettings::Strength();
    if (TankJuice* springs = Juice(seat)) {
        springs->Recoil((heavy ? 1.8f : 1.3f) * s);
    }
    BattleWorld* world = World();
    TankView* view = world != nullptr ? world->Tank(seat) : nullptr;
    if (view == nullptr || !view->Object().ActiveInScene() || world->Rings() == nullptr) {
        return;
    }
    glm::vec3 tip = view->MuzzleTip();
    glm::vec3 dir = tip - view->Center();
    // Compares the squared length, so a muzzle less than 0.001 units from the centre counts as
    // having no direction. Normalising a zero vector would divide by zero.
    if (glm::dot(dir, dir) < 0.000001f) {
        return;
    }
    dir = Math::Normalized(dir);
    float r = HexRadiusOf(*world);
    world->Rings()->Ring(tip + dir * (0.1f * r), dir, 0.06f * r, 0.5f * r, {0.92f, 0.9f, 0.86f, 0.75f}, 0.5f);
    if (ParticleFx* particles = world->Particles()) {
        particles->Emit(ParticleStyle::Soft, tip, dir * 1.2f, 0.3f * r, 0.7f, {0.8f, 0.78f, 0.75f, 0.45f}, 4,
                        0.08f * r);
    }
}

void FeelDirector::OnExploded(const EffectEvent& e) {
    if (!e.Cell.has_value()) {
        return;
    }
    const CellKey cell = *e.Cell;
    BattleWorld* world = World();
    // _bPos follows the widest blast so far: radii of 1, 3 and 3 leave it at the second, since a
    // tie doesn't move it. The _bBlast test lets the first blast set it whatever its radius, so
    // the flag must be raised after this check.
    if (!_bBlast || e.Amount > _bRadius) {
        if (world != nullptr) {
            _bPos = WorldSpace::TopFace(world->Layout(), cell);
        }
    }
    _bBlast = true;
    _bRadius = std::max(_bRadius, static_cast<int>(e.Amount));
    if (!Is(e.Stage, "world") && _scan.Actor >= 0) {
        LastShots.Record(_scan.Actor, _version, cell);
    }
    // The scan already holds the near misses; each waits here for the explosion with its own tick
    // and cell, so that the effects appear together with the blast.
    for (const NearMissRule::Hit& miss : _scan.NearMisses) {
        // The upper bound on the seat comes from the 64-bit mask below, because a shift by 64 or
        // more is undefined.
        if (miss.Tick != e.Tick || !(miss.Impact == cell) || miss.Seat < 0 || miss.Seat >= 64) {
            continue;
        }
        uint64_t bit = 1ull << miss.Seat;
        // A seat whose bit is set gets no second set of rings, callout and quip from another close
        // explosion.
        if ((_nearFired & bit) != 0) {
            continue;
        }
        _nearFired |= bit;
        NearMissFx(miss.Seat, cell);
        FeelSignals::RaiseNearMiss(miss.Seat, cell);
        Push(CalloutKind::NearMiss, miss.Seat, 1);
        Say(miss.Seat, QuipTrigger::NearMiss);
    }
}

void FeelDirector::NearMissFx(int seat, const CellKey& impact) {
    BattleWorld* world = World();
    if (world == nullptr || world->Rings() == nullptr) {
        return;
    }
    float r = HexRadiusOf(*world);
    glm::vec3 a = WorldSpace::TopFace(world->Layout(), impact) + Up * RingLift;
    world->Rings()->Ring(a, r, 1.6f * r, {1.0f, 1.0f, 1.0f, 0.95f}, 0.4f, 1.0f);
    world->Rings()->Ring(a, 0.6f * r, 1.25f * r, NearColor, 0.5f, 1.0f);
    TankView* view = world->Tank(seat);
    ParticleFx* particles = world->Particles();
    if (view == nullptr || particles == nullptr) {
        return;
    }
    glm::vec3 c = view->Center();
    // Height of the dotted arc from impact to tank: with r = 1 and a distance of 4 it is max(0.6,
    // 1.4) = 1.4, and the first term keeps short arcs from lying flat.
    float h = std::max(0.6f * r, 0.35f * glm::length(c - a));
    for (int i = 1; i <= 8; ++i) {
        float f = static_cast<float>(i) / 9.0f;
        // The factor 4f(1 - f) is 0 at both ends and 1 halfway, so h is the peak height. Dividing
        // by 9 leaves both end points without a dot; the first, at f = 1/9, rises about 0.4 of h.
        glm::vec3 dot = a + (c - a) * f + Up * (h * 4.0f * f * (1.0f - f));
        particles->Emit(ParticleStyle::Glow, dot, glm::vec3(0.0f), 0.1f * r, 0.8f, NearColor, 1, 0.0f);
    }
}

// Keeps the director's own hit point count in step with the events and leaves the last detail and
// the overkill for OnEliminated to read.
void FeelDirector::OnDamaged(const EffectEvent& e, int src, float now) {
    const int seat = e.Seat;
    if (!InSeats(seat) || e.Amount <= 0) {
        return;
    }
    const auto i = static_cast<size_t>(seat);
    const int amount = e.Amount;
    const int before = _hp[i];
    _hp[i] = std::max(0, before - amount);
    _lastDamage[i] = e.Detail;
    _bDamage += amount;
    const bool direct = Is(e.Detail, "direct");
    if (direct) {
        _bDirect = true;
        // A direct hit gives the position only while no blast has set it; an explosion takes
        // precedence.
        if (!_bBlast) {
            _bPos = Anchor(seat);
        }
        DirectFlash(seat);
        // One vibration until _hapticHit is cleared, even if several direct hits land, and only
        // when a local seat fired or was hit.
        if (!_hapticHit && (IsLocalSeat(seat) || IsLocalSeat(src))) {
            HapticFeedback::Hit();
            _hapticHit = true;
        }
    }
    const bool fall = Is(e.Detail, "fall");
    Popper.Hit(seat, amount, ColorOf(src), src < 0, fall, Anchor(seat), now);
    // A hit of 45 on 30 hit points leaves 15 as overkill. A further hit on a tank already at 0
    // doesn't overwrite that, thanks to the test on before.
    if (before > 0 && amount > before) {
        _overkill[i] = amount - before;
    }
    tarvik::Color labelColor;
    // The popup has one sub-label here, and a hazard label wins over the self-hit text. Fall
    // damage is kept out of the self-hit case even when the source is the tank itself.
    if (std::optional<std::string> label = HazardDamageLabel(e.Detail, labelColor)) {
        Popper.SetSub(seat, *label, labelColor, Anchor(seat), now);
    } else if (src == seat && !fall) {
        Popper.SetSub(seat, Loc::F("feel.pop.self", DamagePopper::MinusText(amount)), OverkillColor, Anchor(seat), now);
    }
    if (TankJuice* springs = Juice(seat)) {
        // 20 damage flinches by 0.5; up to 12 gives the floor of 0.3, and 60 or more the ceiling
        // of 1.5.
        springs->Flinch(std::clamp(static_cast<float>(amount) / 40.0f, 0.3f, 1.5f));
    }
    if (src == seat) {
        Say(seat, QuipTrigger::SelfHit);
    } else {
        Say(seat, QuipTrigger::Hurt);
        if (src >= 0 && !Allies(src, seat)) {
            Say(src, QuipTrigger::HitEnemy);
        }
    }
}

void FeelDirector::DirectFlash(int seat) {
    BattleWorld* world = World();
    TankView* view = world != nullptr ? world->Tank(seat) : nullptr;
    // A view can be non-null only if the world was, so the world needs no check of its own from
    // here on.
    if (view == nullptr || world->Particles() == nullptr) {
        return;
    }
    float r = HexRadiusOf(*world);
    glm::vec3 c = view->Center();
    world->Particles()->Emit(ParticleStyle::Glow, c, glm::vec3(0.0f), 1.6f * r, 0.08f, {1.0f, 1.0f, 1.0f, 0.9f}, 1,
                             0.0f);
    if (RingFx* rings = world->Rings()) {
        rings->Ring(c, 0.3f * r, 1.2f * r, {1.0f, 0.95f, 0.85f, 0.85f}, 0.22f, 1.0f);
    }
}

// Relies on OnDamaged having handled the killing hit first; otherwise the overkill and the last
// damage detail used for the label and the cause are not those of that hit.
void FeelDirector::OnEliminated(const EffectEvent& e, int src, float now) {
    const int seat = e.Seat;
    // A seat that gives up (or forfeits for running out of time) was not destroyed: no blow to feel, no critical hit,
    // and no tank that took itself out.
    const bool surrendered = e.Detail.has_value() && SourceCursor::IsSurrender(*e.Detail);
    if (!surrendered) {
        ++_bKills;
        if (!_bBlast) {
            _bPos = Anchor(seat);
        }
    }
    const bool fellOut = Is(e.Detail, "fell_out") || Is(e.Detail, "no_landing");
    BattleWorld* world = World();
    if (_scan.Finale && seat == _scan.LastLethalSeat && world != nullptr && world->Rings() != nullptr) {
        float r = HexRadiusOf(*world);
        tarvik::Color c = ColorOf(src);
        // Mixes the source's colour 45% of the way to white: a channel of 0.2 becomes 0.2 + 0.8 *
        // 0.45 = 0.56.
        tarvik::Color ring{c.R + (1.0f - c.R) * 0.45f, c.G + (1.0f - c.G) * 0.45f, c.B + (1.0f - c.B) * 0.45f, 0.85f};
        world->Rings()->Ring(Anchor(seat), 0.2f * r, 2.8f * r, ring, 0.9f, 1.0f);
        // Strength is capped at 1, so high intensity gives the same 0.45 as medium, while low
        // gives 0.225.
        ScreenFx.AddVignette(0.45f * std::min(FeelSettings::Strength(), 1.0f));
        ScreenFx.AddFlash(FxQuality::FlashScale() * 0.2f, now);
    }
    // The world already labels a tank that gave up.
    if (InSeats(seat) && !fellOut && !surrendered) {
        int overkill = _overkill[static_cast<size_t>(seat)];
        std::string label = overkill < 1 ? Loc::T("hud.crit") : Loc::F("feel.pop.crit_overkill", overkill);
        Popper.SetSub(seat, label, CritColor, Anchor(seat), now);
    }
    // Gives the reference below a lasting object to bind to when the seat is out of range.
    static const std::optional<std::string> noDamage;
    const std::optional<std::string>& last = InSeats(seat) ? _lastDamage[static_cast<size_t>(seat)] : noDamage;
    std::string cause =
        CalloutTexts::Cause(e.Detail.value_or(""), last.has_value() ? std::string_view(*last) : std::string_view());
    std::string line;
    // Three forms of the feed line: a surrender names just the seat that gave up, a self-kill has
    // its own text, and the rest read as source, arrow, victim and cause.
    if (surrendered) {
        line = NameOf(seat);
        line += " \u00B7 ";
        line += cause;
    } else if (src == seat) {
        line = Loc::F("feel.feed.self", NameOf(src), cause);
    } else {
        line = NameOf(src);
        line += " \u25B6 ";
        line += NameOf(seat);
        line += " \u00B7 ";
        line += cause;
    }
    KillFeed.Add(line, ColorOf(src), now);
    Say(seat, QuipTrigger::Death);
    if (src >= 0 && src != seat && !Allies(src, seat)) {
        Say(src, QuipTrigger::Kill);
    }
}

// Tracks the shield as OnDamaged tracks hit points. With 50 left, absorbing 20 leaves 30 and dims
// the effect to 30 / ShieldHp, while absorbing 60 stores 0 and breaks it.
void FeelDirector::OnShieldAbsorbed(const EffectEvent& e, float now) {
    const int seat = e.Seat;
    if (e.Amount <= 0 || !InSeats(seat)) {
        return;
    }
    const auto i = static_cast<size_t>(seat);
    const int before = _shield[i];
    const int left = before - e.Amount;
    _shield[i] = std::max(0, left);
    std::string label;
    // With no shield on count there is nothing to measure against, so the label gives just the
    // absorbed amount and the shield effect is left alone.
    if (before <= 0) {
        label = Loc::F("feel.pop.shield", e.Amount);
    } else if (left <= 0) {
        label = Loc::F("feel.pop.shield_broken", e.Amount);
    } else {
        label = Loc::F("feel.pop.shield_left", e.Amount, left);
    }
    Popper.AddLabel(label, ShieldColor, Anchor(seat), now);
    if (before <= 0) {
        return;
    }
    BattleWorld* world = World();
    TankView* view = world != nullptr ? world->Tank(seat) : nullptr;
    if (view == nullptr) {
        return;
    }
    if (left > 0) {
        // The test on ShieldHp guards the division below.
        if (world->RulesPtr() != nullptr && world->Rules().ShieldHp > 0) {
            ShieldFx::SetStrength(view, static_cast<float>(left) / static_cast<float>(world->Rules().ShieldHp));
        }
    } else {
        ShieldFx::Break(world, view);
    }
}

// Skips the stacked_disaster detail as well as a missing or empty one, so these bring no callout,
// shake or hit-stop.
void FeelDirector::OnCombo(const EffectEvent& e, float now) {
    if (!e.Detail.has_value() || e.Detail->empty() || *e.Detail == "stacked_disaster") {
        return;
    }
    const std::string tagKey = "world.combo_tag." + *e.Detail;
    // The tag is optional: a combo without a text for it is pushed with an empty title and relies
    // on its sub-line.
    std::string title = Loc::Has(tagKey) ? Loc::T(tagKey) : std::string();
    std::string sub = Loc::F("callout.combo.sub", Loc::T("world.combo." + *e.Detail));
    Callouts.Push(CalloutKind::DisasterCombo, title, sub, ComboColor, ComboRules::Priority(CalloutKind::DisasterCombo));
    // The callout went straight to Callouts with its own texts, so its signal is raised here as a
    // separate step.
    FeelSignals::RaiseCallout(CalloutKind::DisasterCombo, e.Seat, 1);
    float s = FeelSettings::Strength();
    BattleWorld* world = World();
    if (world != nullptr && world->Rig() != nullptr) {
        world->Rig()->Shake(0.1f * s, 0.35f);
    }
    GrantHitStop(s * ComboHitStop, now);
}

}  // namespace tarvik
