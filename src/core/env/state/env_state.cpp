/*
 * Holds the construction, copying, resetting and untouched-state test of the battle environment.
 * Clone fills a default-constructed state field by field and leaves the later-generation
 * collections to CloneV3Into. A new field must be added to this copying by hand, or copies keep
 * its default value.
 */
#include "core/env/state/env_state.h"

#include "core/maps/map_water.h"

namespace tarvik {
namespace {

// One empty list, made on first use and shared by the default-constructed states, keeps Sources
// non-null without a new allocation for each state.
const std::shared_ptr<const std::vector<MapWaterSource>>& NoSources() {
    static const auto none = std::make_shared<const std::vector<MapWaterSource>>();
    return none;
}

}  // namespace

EnvState::EnvState() : Sources(NoSources()) {}
EnvState::EnvState(EnvState&&) noexcept = default;
EnvState& EnvState::operator=(EnvState&&) noexcept = default;
EnvState::~EnvState() = default;

int32_t EnvState::ErosionAt(int32_t q, int32_t r) const {
    const auto found = Erosion.find(ColumnKey(q, r));
    return found != Erosion.end() ? found->second : 0;
}

bool EnvState::IsPristine() const {
    // Wind is compared with BaseWindMax and not with 0, because a battle starts at the ruleset's
    // cap. Toggles, the forecast and FloodMax are not looked at, so they may differ from their
    // defaults in a pristine state.
    return Mode == WeatherMode::Off && !SuddenDeathFlood && Overlay.Count() == 0 && Fire.Count() == 0 &&
           Objects.Count() == 0 && WetLevel == 0 && SeaLevel == NoSea && SeaBase == NoSea && Pending.empty() &&
           WeatherCounter == 0 && PendingRain == 0 && Sky == tarvik::Sky::Clear && WindMaxNow == BaseWindMax &&
           WindBiasDir < 0 && LastStrikeSeats == 0 && BigEventsUsed == 0 && !SuddenDeathActive && V3Pristine();
}

bool EnvState::V3Pristine() const {
    // The collections are tested for being empty, so even an erosion entry of 0 ends the pristine
    // state.
    return DryStreak == 0 && Erosion.empty() && Local.empty() && NextLocalId == 1 && Status.empty() && Seen.empty() &&
           !DisasterBalance.has_value() && FireTimes.empty();
}

EnvState EnvState::Clone() const {
    EnvState copy;
    copy.DryStreak = DryStreak;
    copy.NextLocalId = NextLocalId;
    copy.SkyExpiresTurn = SkyExpiresTurn;
    copy.FloodExpiresTurn = FloodExpiresTurn;
    copy.Mode = Mode;
    copy.Toggles = Toggles;
    copy.SuddenDeathFlood = SuddenDeathFlood;
    copy.BaseWindMax = BaseWindMax;
    copy.PhaseNo = PhaseNo;
    copy.Sky = Sky;
    copy.SkyPhasesLeft = SkyPhasesLeft;
    copy.Forecast = Forecast;
    copy.ForecastBias = ForecastBias;
    copy.TailSky = TailSky;
    copy.TailLeft = TailLeft;
    copy.Pending.reserve(Pending.size());
    // The items are held by pointer, so each one is cloned; copying the pointers would let a
    // change in one state show up in the other.
    for (const std::shared_ptr<ForecastItem>& item : Pending) {
        copy.Pending.push_back(std::make_shared<ForecastItem>(item->Clone()));
    }
    copy.WetLevel = WetLevel;
    copy.DryPhases = DryPhases;
    copy.SeaLevel = SeaLevel;
    copy.SeaBase = SeaBase;
    copy.SeaTarget = SeaTarget;
    copy.FloodStage = FloodStage;
    copy.FloodHold = FloodHold;
    copy.FloodMax = FloodMax;
    copy.SuddenDeathActive = SuddenDeathActive;
    copy.WindMaxNow = WindMaxNow;
    copy.WindBiasDir = WindBiasDir;
    copy.LastStrikeSeats = LastStrikeSeats;
    copy.BigEventsUsed = BigEventsUsed;
    copy.Cooldown = Cooldown;
    copy.WeatherCounter = WeatherCounter;
    copy.PendingRain = PendingRain;
    copy.NextObjectId = NextObjectId;
    copy.SourcePoured = SourcePoured;
    copy.Overlay = Overlay.Clone();
    copy.Fire = Fire.Clone();
    copy.Objects = Objects.Clone();
    copy.MapEnv = MapEnv;
    copy.Sources = Sources;
    copy.MaskCache = MaskCache;
    CloneV3Into(copy);
    return copy;
}

// DryStreak, NextLocalId and the two expiry turns are not carried over here. Clone copies them
// itself, and any other caller that needs them must do the same.
void EnvState::CloneV3Into(EnvState& target) const {
    target.Erosion = Erosion;
    target.Local.clear();
    target.Local.reserve(Local.size());
    for (const std::shared_ptr<LocalWeather>& weather : Local) {
        target.Local.push_back(std::make_shared<LocalWeather>(weather->Clone()));
    }
    target.DisasterBalance = DisasterBalance;
    target.FireTimes = FireTimes;
    target.Status = Status;
    target.Seen = Seen;
}

void EnvState::ResetV3() {
    DryStreak = 0;
    Erosion.clear();
    Local.clear();
    FireTimes.clear();
    Status.clear();
    Seen.clear();
    DisasterBalance.reset();
    // The starting id is 1, the value V3Pristine expects and the text form leaves out.
    NextLocalId = 1;
    SkyExpiresTurn = 0;
    FloodExpiresTurn = 0;
}

}  // namespace tarvik
