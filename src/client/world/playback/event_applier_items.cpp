// The item stage of the event applier: hazards, items, shields, healing, glides, teleports and planted charges.
#include <string>

#include "client/ui/loc/loc.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/env/charge_view.h"
#include "client/world/env/env_view.h"
#include "client/world/fx/damage_popper.h"
#include "client/world/fx/particle_style.h"
#include "client/world/fx/shield_fx.h"
#include "client/world/fx/weapon_fx.h"
#include "client/world/playback/event_applier.h"
#include "client/world/playback/event_applier_parts.h"
#include "client/world/scene/battle_world.h"
#include "client/world/terrain/tank_attachments.h"
#include "client/world/terrain/tank_view.h"
#include "core/contracts/action_resolved.h"

namespace tarvik {

using namespace EventApplierParts;

namespace {

constexpr Color HealColor{0.45f, 1.0f, 0.5f, 1.0f};
constexpr Color AbsorbColor{0.5f, 0.9f, 1.0f, 1.0f};
constexpr Color ShieldGivenColor{0.5f, 0.95f, 1.0f, 1.0f};
constexpr Color HazardSpark{1.0f, 0.5f, 0.1f, 1.0f};
constexpr Color HazardTick{1.0f, 0.6f, 0.2f, 1.0f};
constexpr Color HazardGone{0.8f, 0.8f, 0.8f, 0.4f};
constexpr Color ShieldShellGlow{0.45f, 0.9f, 1.0f, 1.0f};
constexpr Color DudSmoke{0.5f, 0.5f, 0.5f, 0.5f};
constexpr Color PlantedRing{1.0f, 0.3f, 0.25f, 0.9f};

// Value comparison over ten fields, so two separate events with identical contents count as the
// same. Absent optional fields match only when they are absent on both sides. ImpactOf uses it
// when the caller's event is a copy and its address matches nothing in the list.
bool SameEvent(const EffectEvent& a, const EffectEvent& b) {
    return a.Kind == b.Kind && a.Tick == b.Tick && a.ProjectileId == b.ProjectileId && a.Seat == b.Seat &&
           a.Cell == b.Cell && a.ToCell == b.ToCell && a.Amount == b.Amount && a.Detail == b.Detail &&
           a.Stage == b.Stage && a.SourceSeat == b.SourceSeat;
}

}  // namespace

// Picks one branch by the event's kind text. The tank view, attachments, environment and charge
// marks are looked up once at the top, and each may be null, so every branch tests what it uses
// and drops only that part of the effect. The result tells whether the kind belongs to this stage,
// not whether something was drawn: a HazardAdded without a cell draws nothing and still returns
// true.
bool EventApplier::ShowItem(const EffectEvent& e) {
    const std::string_view kind = KindOf(e);
    TankView* v = TankOf(e.Seat);
    TankAttachments* attachments = v != nullptr ? v->Attachments() : nullptr;
    EnvView* env = _w.Env();
    // Non-null charge marks imply a non-null env, which the ChargePlanted branch relies on.
    ChargeView* charges = env != nullptr ? env->ChargeMarks() : nullptr;
    if (kind == "HazardAdded") {
        if (e.Cell.has_value()) {
            if (env != nullptr) {
                env->AddHazard(*e.Cell);
            }
            Burst(_w, ParticleStyle::Glow, TopFace(*e.Cell), 1.5f, 0.12f, 0.6f, HazardSpark, 8, 0.5f);
        }
    } else if (kind == "HazardMoved") {
        if (e.Cell.has_value() && e.ToCell.has_value() && env != nullptr) {
            env->MoveHazard(*e.Cell, *e.ToCell);
        }
    } else if (kind == "HazardTicked") {
        if (e.Cell.has_value()) {
            Burst(_w, ParticleStyle::Glow, TopFace(*e.Cell), 1.0f, 0.1f, 0.4f, HazardTick, 5, 0.5f);
        }
    } else if (kind == "HazardRemoved") {
        if (e.Cell.has_value()) {
            if (env != nullptr) {
                env->RemoveHazard(*e.Cell);
            }
            Burst(_w, ParticleStyle::Soft, TopFace(*e.Cell), 0.6f, 0.3f, 1.0f, HazardGone, 4, 0.5f);
        }
    } else if (kind == "Glided") {
        StartGlide(e);
    } else if (kind == "ItemConsumed") {
        ItemUsed(e.Seat, v, DetailOf(e));
    } else if (kind == "TankTeleported") {
        StartTeleport(e);
    } else if (kind == "ShieldExpired") {
        if (attachments != nullptr) {
            attachments->SetShield(false);
        }
    } else if (kind == "Healed") {
        // Without a tank view the whole heal is skipped, text included. With one, an Amount of 25
        // shows as "+25".
        if (v != nullptr) {
            if (attachments != nullptr) {
                attachments->ShowDrone(1.6f);
            }
            Burst(_w, ParticleStyle::Glow, v->Center(), 1.2f, 0.08f, 0.9f, {0.4f, 1.0f, 0.5f, 1.0f}, 16, 0.5f);
            TankText(e.Seat, "+" + std::to_string(e.Amount), HealColor);
        }
    } else if (kind == "ShieldAbsorbed") {
        if (v != nullptr) {
            if (attachments != nullptr) {
                attachments->FlashShield();
            }
            ShieldFx::Absorb(&_w, v, ImpactOf(e));
            // The absorbed amount appears as tank text only while DamagePopper is not active. The
            // flash and the absorb effect play either way.
            if (!DamagePopper::Active) {
                TankText(e.Seat, Loc::F("world.shield", e.Amount), AbsorbColor);
            }
        }
    } else if (kind == "ShieldRaised") {
        if (v != nullptr) {
            if (attachments != nullptr) {
                attachments->SetShield(true);
            }
            ShieldFx::Raise(&_w, v);
            // Every raised shield gets the attachment and the raise effect, but only the
            // "shield_shell" detail adds the glow burst and the text with the amount.
            if (DetailOf(e) == "shield_shell") {
                Burst(_w, ParticleStyle::Glow, v->Center(), 1.2f, 0.1f, 0.8f, ShieldShellGlow, 18, 0.5f);
                TankText(e.Seat, Loc::F("world.shield_given", e.Amount), ShieldGivenColor);
            }
        }
    } else if (kind == "ChargeDetonated") {
        if (e.Cell.has_value()) {
            if (charges != nullptr) {
                charges->RemoveAt(*e.Cell);
            }
            _fx->Exploded(*e.Cell, 2, std::nullopt, "sapper_charge");
            if (CameraRig* rig = _w.Rig()) {
                rig->Shake(0.12f, 0.4f);
            }
        }
    } else if (kind == "ChargeMoved") {
        if (e.Cell.has_value() && e.ToCell.has_value() && charges != nullptr) {
            // The fuse must be read before RemoveAt, because FuseAt finds the charge by its old
            // host cell. With the order reversed, the moved charge could pick up FuseAt's fallback
            // of 1 instead of its own count.
            const int fuse = FuseAt(*e.Cell);
            charges->RemoveAt(*e.Cell);
            // For a moved charge Amount holds the charge id, whereas for ChargePlanted it holds
            // the fuse turn that PlantedChargeId and FuseLeftNow take.
            charges->Set(e.Amount, *e.ToCell, fuse, e.Seat);
        }
    } else if (kind == "ChargeDudded") {
        if (e.Cell.has_value()) {
            if (charges != nullptr) {
                charges->RemoveAt(*e.Cell);
            }
            Burst(_w, ParticleStyle::Soft, Center(*e.Cell), 0.6f, 0.25f, 1.0f, DudSmoke, 5, 0.5f);
        }
    } else if (kind == "ChargePlanted") {
        if (e.Cell.has_value()) {
            if (charges != nullptr) {
                // The event carries a fuse turn and no id, so the id is looked up from the
                // action's snapshots and the turn is converted to the fuse left now.
                charges->Set(PlantedChargeId(*e.Cell, e.Amount), *e.Cell, env->FuseLeftNow(e.Amount), e.Seat);
            }
            Ring(_w, TopFace(*e.Cell) + Up * 0.05f, 0.9f, 0.2f, PlantedRing, 0.5f);
        }
    } else {
        return false;
    }
    return true;
}

// Plays the effect of a used item at the tank. Names outside this chain fall through with no
// effect. A null view returns before the chain, so in that case an airbrake is not remembered in
// _airbrake either.
void EventApplier::ItemUsed(int seat, TankView* view, std::string_view item) {
    if (view == nullptr) {
        return;
    }
    TankAttachments* attachments = view->Attachments();
    const glm::vec3 p = view->Object().Transform().Position();
    if (item == "jump_jet") {
        Emit(_w, ParticleStyle::Glow, p, Down * 2.5f, 0.18f, 0.4f, {0.6f, 0.8f, 1.0f, 1.0f}, 18, 0.12f);
        Burst(_w, ParticleStyle::Soft, p, 1.2f, 0.35f, 0.8f, {0.8f, 0.8f, 0.8f, 0.45f}, 6, 0.2f);
    } else if (item == "stormrod") {
        Burst(_w, ParticleStyle::Glow, view->Center(), 2.5f, 0.07f, 0.5f, {0.8f, 0.9f, 1.0f, 1.0f}, 12, 0.5f);
    } else if (item == "fuelcell") {
        Ring(_w, p + Up * 0.05f, 0.3f, 0.9f, {0.4f, 1.0f, 0.5f, 0.85f}, 0.5f);
    } else if (item == "wingsail") {
        if (attachments != nullptr) {
            attachments->SetWings(true);
        }
    } else if (item == "repair_drone") {
        if (attachments != nullptr) {
            attachments->ShowDrone(2.0f);
        }
    } else if (item == "airbrake") {
        // A tank already in _falling gets its parachute at once. Otherwise the seat is kept in
        // _airbrake, so the use is not lost when it comes before the fall. Inserting the same seat
        // twice changes nothing if it is already there.
        if (_falling.contains(seat)) {
            if (attachments != nullptr) {
                attachments->SetParachute(true);
            }
        } else {
            _airbrake.insert(seat);
        }
    } else if (item == "anchor_plate") {
        // The end radius scales with the hex size: at a hex size of 1 the ring grows from 0.2 to
        // 2.2.
        Ring(_w, p + Up * 0.03f, 0.2f, 2.2f * Hex(), {0.7f, 0.82f, 0.95f, 0.9f}, 0.6f);
        Burst(_w, ParticleStyle::Glow, p, 2.0f, 0.08f, 0.5f, {0.8f, 0.9f, 1.0f, 1.0f}, 14, 0.9f);
    }
}

// Matches on host cell and fuse turn together, so charges on one host with different fuse turns
// stay distinct. If several snapshots match both, the first one in ChargesAfter wins.
int EventApplier::PlantedChargeId(const CellKey& host, int fuseTurn) const {
    if (_action != nullptr) {
        for (const ChargeSnapshot& charge : _action->ChargesAfter) {
            if (charge.HostCell == host && charge.FuseTurn == fuseTurn) {
                return charge.Id;
            }
        }
    }
    // No snapshot names it: an id no real charge can have, the same for the same host.
    const uint32_t hash = static_cast<uint32_t>(host.GetHashCode());
    // Setting the top two bits makes the result negative, between -1073741824 and -1. A hash of 5
    // inverts to 0xFFFFFFFA, which is -6. Hashes that differ only in their top two bits give the
    // same id.
    return static_cast<int>(~hash | 0xC0000000u);
}

// Returns the fuse shown for the first charge mark on this host. Without an environment view,
// charge marks or a matching host it returns 1, so callers cannot tell a missing charge from one
// with a fuse of 1.
int EventApplier::FuseAt(const CellKey& host) const {
    const EnvView* env = _w.Env();
    const ChargeView* charges = env != nullptr ? env->ChargeMarks() : nullptr;
    if (charges != nullptr) {
        for (const auto& charge : charges->Charges()) {
            if (charge.Host == host) {
                return charge.FuseLeft;
            }
        }
    }
    return 1;
}

// Finds where the event's projectile last exploded before the event, by replaying the action's
// effects in order. With explosion A, absorb, explosion B, absorb, all of one projectile, the
// first absorb gives A and the second gives B. The result is empty when there is no action or no
// earlier explosion of that projectile.
std::optional<glm::vec3> EventApplier::ImpactOf(const EffectEvent& e) const {
    if (_action == nullptr) {
        return std::nullopt;
    }
    // The walk stops at the event itself. Callers that hand in a copy are matched by the first equal event.
    std::optional<glm::vec3> impact;
    // The outer optional tells whether an equal event was met, the inner one whether an impact was
    // known by then. Flattening them would turn "found, but no explosion yet" into "not found" and
    // return a later explosion.
    std::optional<std::optional<glm::vec3>> atFirstEqual;
    for (const EffectEvent& other : _action->OrderedEffects) {
        if (&other == &e) {
            return impact;
        }
        // This test comes before the impact update below, so an event never counts as its own
        // earlier explosion. Only the first equal event is recorded, while the walk goes on in
        // case the event itself is in the list.
        if (!atFirstEqual.has_value() && SameEvent(other, e)) {
            atFirstEqual = impact;
        }
        if (KindOf(other) == "Exploded" && other.Cell.has_value() && other.ProjectileId == e.ProjectileId) {
            impact = Center(*other.Cell);
        }
    }
    // Reached when the event's address is not in the list. If no equal event was found either, the
    // projectile's last explosion in the whole action is used.
    return atFirstEqual.value_or(impact);
}

}  // namespace tarvik
