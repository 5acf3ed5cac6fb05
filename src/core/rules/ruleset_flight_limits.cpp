/*
 * Tests the flight-specific numbers of one weapon against the caps in the ruleset, branching on
 * its flight kind. Problems are appended to the caller's vector and nothing stops at the first, so
 * one call can report several. Homing shells and split shells with homing children go through the
 * same seek checks, and the beam branch first looks up the effect whose radius gives its step
 * count.
 */
#include "core/rules/ruleset_flight_limits.h"

#include "core/rules/ruleset.h"

namespace tarvik {

namespace {

using std::to_string;

bool Outside(int value, int low, int high) {
    return value < low || value > high;
}

}  // namespace

// The pointer refers into weapon.Effects, so it is valid until that vector is changed or
// destroyed.
const EffectDef* RulesetFlightLimits::BeamOf(const WeaponDef& weapon) {
    for (const EffectDef& e : weapon.Effects) {
        if (e.Kind == EffectKind::Beam) {
            return &e;
        }
    }
    return nullptr;
}

void RulesetFlightLimits::Check(const Ruleset& rules, const WeaponDef& w, std::vector<std::string>& problems) {
    std::string id = w.WeaponId ? *w.WeaponId : "(null)";
    switch (w.FlightKind) {
        case FlightKind::Split:
            if (w.ChildFlightKind == FlightKind::Homing) {
                CheckSeek(rules, w, id, problems);
            } else if (w.ChildFlightKind != FlightKind::Ballistic) {
                problems.push_back(id + ": split children must be Ballistic or Homing");
            }
            break;
        case FlightKind::Homing:
            CheckSeek(rules, w, id, problems);
            break;
        case FlightKind::Roller:
            if (Outside(w.TriggerCount, 0, rules.MaxRollSteps)) {
                problems.push_back(id + ": roll steps must be 0.." + to_string(rules.MaxRollSteps));
            }
            break;
        case FlightKind::Bounce:
            if (Outside(w.TriggerCount, 0, rules.MaxBounces)) {
                problems.push_back(id + ": bounces must be 0.." + to_string(rules.MaxBounces));
            }
            break;
        case FlightKind::Beam: {
            // A beam needs three steps per unit of radius: with MaxBeamSteps 100, radius 33 needs
            // 99 and passes, 34 needs 102 and is reported. The product is 64-bit because a large
            // int radius times 3 could overflow.
            const EffectDef* beam = BeamOf(w);
            if (beam == nullptr) {
                problems.push_back(id + ": beam needs a Beam effect");
            } else if (static_cast<int64_t>(beam->Radius) * 3 > rules.MaxBeamSteps) {
                problems.push_back(id + ": beam needs " + to_string(static_cast<int64_t>(beam->Radius) * 3) +
                                   " steps, cap " + to_string(rules.MaxBeamSteps));
            }
            // Equal bounds pass and leave a single pitch.
            if (w.BeamPitch10Max < w.BeamPitch10Min) {
                problems.push_back(id + ": beam pitch range is empty");
            }
            break;
        }
        case FlightKind::Tunnel:
            // Unlike roll steps and bounces, zero is refused here.
            if (Outside(w.TriggerCount, 1, rules.MaxTunnelSteps)) {
                problems.push_back(id + ": tunnel steps must be 1.." + to_string(rules.MaxTunnelSteps));
            }
            break;
        default:
            break;
    }
}

void RulesetFlightLimits::CheckSeek(const Ruleset& rules, const WeaponDef& w, std::string_view id,
                                    std::vector<std::string>& problems) {
    std::string prefix(id);
    if (Outside(w.SeekTicks, 0, rules.MaxHomingTicks)) {
        problems.push_back(prefix + ": homing ticks must be 0.." + to_string(rules.MaxHomingTicks));
    }
    if (w.SeekRangeHexes < 0 || w.SeekTurnDeg10 < 0) {
        problems.push_back(prefix + ": negative homing value");
    }
    // The lower bound was tested above, so a negative turn gives one problem rather than two; 300
    // passes and 301 is reported.
    if (w.SeekTurnDeg10 > MaxSeekTurnDeg10) {
        problems.push_back(prefix + ": homing turn must be 0.." + to_string(MaxSeekTurnDeg10) + " (deg x10)");
    }
}

}  // namespace tarvik
