#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "client/services/audio/sfx_mix.h"

namespace tarvik {

/// The recipes of the sound-effect catalogue: each synthesises one sound from a seed and a pitch
/// factor p (1 for a sound's first take). Frequencies scale with p; timing and length never do.
/// Random layers are seeded s, s+1, ... so each draws its own noise. Pure and thread-safe.
namespace SfxRecipes {

inline constexpr std::array<float, 4> BellRatios{1.0f, 2.0f, 3.01f, 4.2f};
inline constexpr std::array<float, 5> MetalRatios{1.0f, 2.76f, 4.07f, 5.94f, 8.3f};
inline constexpr std::array<float, 4> GlassRatios{1.0f, 2.32f, 4.25f, 6.63f};

/// The unfinished common body of most launch sounds: a kick, a crack and a noise burst, len seconds.
[[nodiscard]] std::vector<float> LaunchBase(std::uint32_t s, float p, float len);
/// The finished explosion of a blast of radius r (1..4): 0.25 r + 0.75 s long, with debris clicks above 2.
[[nodiscard]] std::vector<float> Impact(std::uint32_t s, float p, int radius);
/// Finishes an ambience loop: cross-faded 0.5 s shorter, soft-clipped, normalised to peak, no edge fades.
[[nodiscard]] std::vector<float> NoiseLoop(std::vector<float> b, float peak);
/// Adds one tone per step, steps in semitones above root, stepSec apart.
void Arp(std::span<float> b, float start, float root, std::span<const float> steps, float stepSec, float decay,
         float gain, Wave wave);

// Launches and warnings.
std::vector<float> LaunchBlast(std::uint32_t s, float p);
std::vector<float> LaunchTerrain(std::uint32_t s, float p);
std::vector<float> LaunchEnergy(std::uint32_t s, float p);
std::vector<float> LaunchGuided(std::uint32_t s, float p);
std::vector<float> LaunchFire(std::uint32_t s, float p);
std::vector<float> LaunchWind(std::uint32_t s, float p);
std::vector<float> LaunchWater(std::uint32_t s, float p);
std::vector<float> HeavyWarn(std::uint32_t s, float p);

// Impacts and shells.
std::vector<float> ImpactEnergy(std::uint32_t s, float p);
std::vector<float> ImpactFire(std::uint32_t s, float p);
std::vector<float> ImpactSplash(std::uint32_t s, float p);
std::vector<float> ImpactShock(std::uint32_t s, float p);
/// The shell in flight: a 1.0 s seamless loop.
std::vector<float> WhistleLoop(std::uint32_t s, float p);
std::vector<float> Tok(std::uint32_t s, float p);
std::vector<float> Zap(std::uint32_t s, float p);
std::vector<float> LockBeep(std::uint32_t s, float p);
std::vector<float> Arc(std::uint32_t s, float p);
std::vector<float> Pop(std::uint32_t s, float p);
std::vector<float> Fizz(std::uint32_t s, float p);
std::vector<float> Drill(std::uint32_t s, float p);
std::vector<float> Thwump(std::uint32_t s, float p);

// Debris landing on a material.
std::vector<float> MatRock(std::uint32_t s, float p);
std::vector<float> MatEarth(std::uint32_t s, float p);
std::vector<float> MatSand(std::uint32_t s, float p);
std::vector<float> MatWood(std::uint32_t s, float p);
std::vector<float> MatIce(std::uint32_t s, float p);
std::vector<float> MatMetal(std::uint32_t s, float p);
std::vector<float> MatCrystal(std::uint32_t s, float p);
std::vector<float> MatCloud(std::uint32_t s, float p);

// Tanks and items.
std::vector<float> Clank(std::uint32_t s, float p);
std::vector<float> TankExplode(std::uint32_t s, float p);
std::vector<float> FallScream(std::uint32_t s, float p);
std::vector<float> VoidRecede(std::uint32_t s, float p);
std::vector<float> ChutePop(std::uint32_t s, float p);
std::vector<float> LandThud(std::uint32_t s, float p);
std::vector<float> Push(std::uint32_t s, float p);
std::vector<float> ItemUse(std::uint32_t s, float p);
std::vector<float> ShieldUp(std::uint32_t s, float p);
std::vector<float> ShieldHit(std::uint32_t s, float p);
std::vector<float> Heal(std::uint32_t s, float p);
std::vector<float> Teleport(std::uint32_t s, float p);
std::vector<float> Glide(std::uint32_t s, float p);
std::vector<float> ChargeBeep(std::uint32_t s, float p);
std::vector<float> FireIgnite(std::uint32_t s, float p);

// Interface and turns.
std::vector<float> UiClick(std::uint32_t s, float p);
std::vector<float> UiConfirm(std::uint32_t s, float p);
std::vector<float> UiBack(std::uint32_t s, float p);
std::vector<float> ShopCoins(std::uint32_t s, float p);
std::vector<float> ShopDenied(std::uint32_t s, float p);
std::vector<float> Chime(std::uint32_t s, float p);
std::vector<float> YourTurn(std::uint32_t s, float p);
std::vector<float> Tick(std::uint32_t s, float p);
std::vector<float> TickFinal(std::uint32_t s, float p);

// Music stings.
std::vector<float> StingKill(std::uint32_t s, float p);
std::vector<float> StingMulti(std::uint32_t s, float p);
std::vector<float> StingRoundWon(std::uint32_t s, float p);
std::vector<float> StingSetWon(std::uint32_t s, float p);
std::vector<float> StingSelfKill(std::uint32_t s, float p);
std::vector<float> StingCallout(std::uint32_t s, float p);
std::vector<float> StingAward(std::uint32_t s, float p);
std::vector<float> StingShop(std::uint32_t s, float p);

// Impact-grade layers and weather.
std::vector<float> SubG3(std::uint32_t s, float p);
std::vector<float> DroneG4(std::uint32_t s, float p);
std::vector<float> LightningCrack(std::uint32_t s, float p);
std::vector<float> Thunder(std::uint32_t s, float p);
std::vector<float> IceCrackle(std::uint32_t s, float p);
std::vector<float> FloodGurgle(std::uint32_t s, float p);
std::vector<float> QuakeRumble(std::uint32_t s, float p);

// Ambience loops; they ignore p.
std::vector<float> WindLoop(std::uint32_t s, float p);
std::vector<float> HowlLoop(std::uint32_t s, float p);
std::vector<float> RainLightLoop(std::uint32_t s, float p);
std::vector<float> RainHeavyLoop(std::uint32_t s, float p);
std::vector<float> FireLoop(std::uint32_t s, float p);
std::vector<float> GrainLoop(std::uint32_t s, float p);
/// Three steady sines that each complete whole cycles in its 4 s, so it loops without a cross-fade.
std::vector<float> VoidLoop(std::uint32_t s, float p);

}  // namespace SfxRecipes
}  // namespace tarvik
