/*
 * Reads a resolved action ahead of playback and stores what it finds in public fields. Scan clears
 * the old facts, takes the last tick from the traces and then walks the ordered effects once,
 * calling MarkChute for each air brake used. FindFinale has to follow that walk, since it needs
 * the final kill count and last lethal tick. Near misses are added at the end, when a starting
 * state is given.
 */
#include "client/services/feel/replay_scan.h"

#include <algorithm>

#include "core/battle/resolver/resolve_result.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/action_resolved.h"
#include "core/contracts/effect_event.h"
#include "core/contracts/effect_kinds.h"
#include "core/contracts/game_command.h"

namespace tarvik {

namespace {

bool Is(const std::optional<std::string>& text, std::string_view value) {
    return text.has_value() && *text == value;
}

bool Bit(uint64_t mask, int seat) {
    // The range test comes first because shifting a 64-bit value by a negative amount or by 64 and
    // more is undefined.
    return seat >= 0 && seat < 64 && (mask & (1ull << seat)) != 0;
}

void SetBit(uint64_t& mask, int seat) {
    if (seat >= 0 && seat < 64) {
        mask |= 1ull << seat;
    }
}

}  // namespace

ReplayScan::ReplayScan() {
    Impacts.reserve(16);
    NearMisses.reserve(8);
    _chuteFalls.reserve(4);
}

void ReplayScan::Clear() {
    Impacts.clear();
    NearMisses.clear();
    _chuteFalls.clear();
    IsFlight = false;
    Actor = -1;
    LastTick = 0;
    FirstLethalTick = -1;
    FirstLethalProjectileId = -1;
    LastLethalTick = -1;
    LastLethalProjectileId = -1;
    LastLethalSeat = -1;
    FinaleFocusTick = -1;
    Kills = 0;
    Finale = false;
    DamagedSeats = 0;
    DyingSeats = 0;
    TotalDamage = 0;
}

void ReplayScan::Scan(const ResolveResult* r, const GameCommand* command, const BattleState* before) {
    Clear();
    // Without a result or event the scan stays in its cleared state, with no actor and no impacts.
    if (r == nullptr || r->Event == nullptr) {
        return;
    }
    const ActionResolved& action = *r->Event;
    Actor = action.Seat;
    IsFlight = dynamic_cast<const FireCommand*>(command) != nullptr;
    for (const ProjectileTrace& trace : r->Trajectories) {
        LastTick = std::max(LastTick, trace.EndTick);
    }
    const std::deque<EffectEvent>& effects = action.OrderedEffects;
    bool worldPart = false;
    bool firstLethal = true;
    for (size_t i = 0; i < effects.size(); ++i) {
        const EffectEvent& e = effects[i];
        // Once set, this stays set: every event after the first world-stage one counts as world
        // part, whatever its own stage.
        worldPart = worldPart || Is(e.Stage, "world");
        if (!worldPart) {
            LastTick = std::max(LastTick, static_cast<int>(e.Tick));
        }
        if (Is(e.Kind, EffectKinds::Exploded)) {
            // Explosions past MaxImpacts are dropped here, yet their ticks have already counted
            // towards LastTick.
            if (!worldPart && e.Cell.has_value() && static_cast<int>(Impacts.size()) < MaxImpacts) {
                Impacts.push_back(Impact{.Cell = *e.Cell, .Tick = e.Tick, .Radius = e.Amount, .Telegraphed = false});
            }
            continue;
        }
        if (Is(e.Kind, EffectKinds::TankDamaged)) {
            SetBit(DamagedSeats, e.Seat);
            TotalDamage += e.Amount;
        } else if (Is(e.Kind, EffectKinds::TankEliminated)) {
            ++Kills;
            SetBit(DyingSeats, e.Seat);
            // Kills and DyingSeats take in world-part eliminations, but the lethal ticks and
            // projectiles come only from the action part of a shot.
            if (!worldPart && IsFlight) {
                if (firstLethal) {
                    firstLethal = false;
                    FirstLethalTick = e.Tick;
                    FirstLethalProjectileId = e.ProjectileId;
                }
                LastLethalTick = e.Tick;
                LastLethalProjectileId = e.ProjectileId;
                LastLethalSeat = e.Seat;
            }
        } else if (Is(e.Kind, EffectKinds::ItemConsumed) && Is(e.Detail, "airbrake")) {
            MarkChute(effects, static_cast<int>(i), e.Seat);
        }
    }
    FindFinale(*r);
    if (before != nullptr) {
        NearMissRule::Find(&action, before, NearMisses);
    }
}

void ReplayScan::FindFinale(const ResolveResult& r) {
    Finale = Kills > 0 && r.State != nullptr && r.State->IsEnded();
    // A battle ended by a world-part elimination alone is still a finale, but it has no lethal
    // shot to centre on, so FinaleFocusTick stays -1.
    if (!Finale || LastLethalTick < 0) {
        return;
    }
    if (LastLethalProjectileId < 0) {
        const ProjectileTrace* best = nullptr;
        for (const ProjectileTrace& trace : r.Trajectories) {
            // With a lethal tick of 90 and traces ending at 40, 85 and 120, the one ending at 85
            // is taken. Of equal end ticks the first trace wins.
            if (trace.EndTick <= LastLethalTick && (best == nullptr || trace.EndTick > best->EndTick)) {
                best = &trace;
            }
        }
        if (best != nullptr) {
            LastLethalProjectileId = best->ProjectileId;
        }
    }
    FinaleFocusTick = LastLethalTick;
    for (const ProjectileTrace& trace : r.Trajectories) {
        if (trace.ProjectileId == LastLethalProjectileId) {
            // Centres on the shell's landing when the elimination comes later: a trace ending at
            // 85 and a death at 90 give 85.
            FinaleFocusTick = std::min(FinaleFocusTick, static_cast<int>(trace.EndTick));
            break;
        }
    }
}

bool ReplayScan::Dies(int seat) const {
    return Bit(DyingSeats, seat);
}

bool ReplayScan::Damaged(int seat) const {
    return Bit(DamagedSeats, seat);
}

bool ReplayScan::IsChuteFall(const EffectEvent& fell) const {
    // Compares addresses, not contents, so a copy of the event is not recognised.
    return std::find(_chuteFalls.begin(), _chuteFalls.end(), &fell) != _chuteFalls.end();
}

void ReplayScan::MarkChute(const std::deque<EffectEvent>& list, int index, int seat) {
    int last = std::min(index - 1, static_cast<int>(list.size()) - 1);
    // Walks backwards so that the nearest fall wins; for index 10 it looks at 9, 8, 7 and 6, and
    // it stops at the start of the list.
    for (int i = last; i >= std::max(index - ChuteLookBack, 0); --i) {
        const EffectEvent& e = list[static_cast<size_t>(i)];
        if (Is(e.Kind, EffectKinds::TankFell) && e.Seat == seat) {
            // Points into the caller's deque, which must stay alive and unchanged while these
            // marks are used.
            _chuteFalls.push_back(&e);
            return;
        }
    }
}

}  // namespace tarvik
