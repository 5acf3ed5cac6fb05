#pragma once

#include <string>

namespace tarvik {

/// A mask of HUD sections to leave out, so that a scripted run can measure what each one costs. Every section of the
/// battle HUD, and the application's own GUI entry, asks it first. Main thread only.
namespace HudProbe {

inline constexpr int Tags = 1;
inline constexpr int Callouts = 2;
inline constexpr int TopBar = 4;
inline constexpr int Timer = 8;
inline constexpr int Seats = 16;
inline constexpr int Weather = 32;
inline constexpr int WeatherWorld = 64;
inline constexpr int Controls = 128;
/// Tested by the application before it draws the battle HUD of a local battle.
inline constexpr int Hud = 256;
/// Tested by the application's and the sound panel's drawing callbacks.
inline constexpr int AllGui = 512;

/// The bits of the sections to leave out; 0 unless the scenario runner sets it.
inline int Skip = 0;

/// None of the section's bits is in `Skip`.
[[nodiscard]] bool On(int section);
/// The report's name of a mask: "all drawn", "-tags", ..., or "mask " and the number for a combination.
[[nodiscard]] std::string Name(int mask);

}  // namespace HudProbe
}  // namespace tarvik
