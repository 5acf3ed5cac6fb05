/*
 * Holds the constant table of smoke scenarios and answers lookups in it by name. Find scans the
 * rows in order, TakesTitleShot builds on Find, and All hands out the whole table. Rows without
 * field names are filled in the order in which SmokeScenario declares its members: the fifth value
 * of "keyboard" is Then, while "daily" puts nullptr there so that its last value reaches
 * KeepsDefaultLimit. The array's size is written out, so it must change together with the number
 * of rows.
 */
#include "client/scenarios/smoke_scenario.h"

#include <algorithm>
#include <array>

#include "client/scenarios/smoke_runner.h"

namespace tarvik {

namespace {

// Scenarios other than the duel carry their routine once they are built into the runner; until then the dispatch
// ends their runs with a fatal report.
constexpr std::array<SmokeScenario, 36> Table = {{
    {.Name = "duel", .TimeLimitSeconds = 170.0f, .TitleShot = true, .DrawsEveryFrame = true},
    {"teams", 420.0f, true, &SmokeRunner::Teams},
    {"update", 120.0f, true, &SmokeRunner::UpdateCheck},
    {"weather", 900.0f, true, &SmokeRunner::WeatherScenario},
    {"envdamage", 180.0f, false, &SmokeRunner::EnvironmentalDamageScenario},
    {"weapons", 720.0f, true, &SmokeRunner::Weapons},
    {"occlusion", 240.0f, false, &SmokeRunner::OcclusionScenario},
    {"display", 300.0f, true, &SmokeRunner::DisplayCheck},
    {.Name = "ffa8", .TimeLimitSeconds = 330.0f, .TitleShot = true, .Run = &SmokeRunner::Ffa8, .DrawsEveryFrame = true},
    {"quit", 120.0f, false, &SmokeRunner::QuitCheck},
    {"keyboard", 240.0f, true, &SmokeRunner::Keyboard, &SmokeRunner::OnlineScreenCheck},
    {"camfocus", 600.0f, true, &SmokeRunner::CameraFocusScenario},
    {"pip", 120.0f, false, &SmokeRunner::PipCheck},
    {"disaster", 180.0f, false, &SmokeRunner::DisasterScenario},
    {"shellupdates", 360.0f, true, &SmokeRunner::ShellUpdates},
    {"timer", 180.0f, true, &SmokeRunner::TimerCheck},
    {"spawns", 240.0f, true, &SmokeRunner::SpawnsScenario},
    {"gfxarchive", 120.0f, true, &SmokeRunner::GfxArchiveScenario},
    {"online", 900.0f, true, &SmokeRunner::OnlineMatch},
    {"cinematic", 120.0f, true, &SmokeRunner::CinematicScenario},
    {"gfxfx", 600.0f, true, &SmokeRunner::GfxFxScenario},
    {"fun", 900.0f, true, &SmokeRunner::Fun},
    {"hotseat", 240.0f, true, &SmokeRunner::Hotseat},
    {"sky", 120.0f, false, &SmokeRunner::SkyCheck},
    {"opening", 120.0f, true, &SmokeRunner::OpeningScenario},
    {"replay", 360.0f, true, &SmokeRunner::ReplayOrder},
    {"disasterweather", 180.0f, true, &SmokeRunner::DisasterWeatherScenario},
    {"randommap", 120.0f, false, &SmokeRunner::RandomMapScenario},
    {"dirtrain", 180.0f, true, &SmokeRunner::DirtRainScenario},
    {"audio", 120.0f, false, &SmokeRunner::AudioScenario},
    {"daily", 170.0f, true, &SmokeRunner::DailyScenario, nullptr, true},
    {"shake", 170.0f, true, &SmokeRunner::Shake},
    {"guide", 120.0f, true, &SmokeRunner::GuideScenario},
    {"signin", 120.0f, false, &SmokeRunner::WebSignInScenario},
    {"tutorial", 240.0f, true, &SmokeRunner::TutorialScenario},
    {"celltap", 120.0f, false, &SmokeRunner::CellTapScenario},
}};

}  // namespace

namespace SmokeScenarios {

// The span views the constant table itself, so it stays valid for the whole run and copies
// nothing.
std::span<const SmokeScenario> All() {
    return Table;
}

// Compares whole names, case included, and takes the first match in table order.
const SmokeScenario* Find(std::string_view name) {
    auto found =
        std::find_if(Table.begin(), Table.end(), [name](const SmokeScenario& row) { return row.Name == name; });
    // Turns the iterator into a plain pointer to the table's own row, which the caller must not
    // free.
    return found != Table.end() ? &*found : nullptr;
}

// An unknown name counts as true, so only a row that says false goes without the shot: "quit"
// gives false, "teams" and a misspelt "team" give true.
bool TakesTitleShot(std::string_view name) {
    const SmokeScenario* row = Find(name);
    return row == nullptr || row->TitleShot;
}

}  // namespace SmokeScenarios
}  // namespace tarvik
