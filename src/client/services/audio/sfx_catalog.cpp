/*
 * Holds the sound table that ties each id to its key, recipe, take count, bus, gain, priority and
 * loop flag. The first call to All runs Build, which copies the listed rows into an array indexed
 * by id; later calls return that same array. SfxBank reads the take counts to size its slots, then
 * the recipe, bus and loop flag to render each take, while SfxDirector reads gain, priority and
 * bus when it starts a voice. An entry therefore shapes both the samples and their playback.
 */
#include "client/services/audio/sfx_catalog.h"

#include <stdexcept>

#include "client/services/audio/sfx_recipes.h"

namespace tarvik::SfxCatalog {
namespace {

// SfxBank calls a recipe with a seed and a pitch and nothing else, so the third argument of Impact
// has to be fixed in a function of its own. The four wrappers differ only in that number, which
// lets one recipe serve four ids, each with its own key, gain, take count and priority.
std::vector<float> Impact1(std::uint32_t seed, float pitch) {
    return SfxRecipes::Impact(seed, pitch, 1);
}
std::vector<float> Impact2(std::uint32_t seed, float pitch) {
    return SfxRecipes::Impact(seed, pitch, 2);
}
// Its row lists two takes, as does that of Impact4, where the first two impacts have three. Takes
// 0 and 1 are rendered at pitch 1 and 1.04, so the 0.96 pitch of a third take does not occur for
// these two.
std::vector<float> Impact3(std::uint32_t seed, float pitch) {
    return SfxRecipes::Impact(seed, pitch, 3);
}
std::vector<float> Impact4(std::uint32_t seed, float pitch) {
    return SfxRecipes::Impact(seed, pitch, 4);
}

// Carries the id beside the entry so that Build can find the array slot without relying on the
// order of the list.
struct Row {
    SfxId Id;
    SfxEntry Entry;
};

// Lets a table row fit on one line and writes the id into both the row and the entry, so the two
// cannot disagree. Note the argument order: priority comes before loop here, while the entry is
// filled with Loop before Priority.
Row E(SfxId id, std::string_view key, SfxRecipe recipe, int variants, SfxBus bus, float gain, int prio, bool loop) {
    return {id, SfxEntry{
                    .Id = id,
                    .Key = key,
                    .Recipe = recipe,
                    .Variants = variants,
                    .Bus = bus,
                    .Gain = gain,
                    .Loop = loop,
                    .Priority = prio,
                }};
}

// Runs once, from the static in All. The entries are copied out of a local list, yet their keys
// stay valid after the return, because each key views a string literal, which lives as long as the
// program.
std::array<SfxEntry, SfxCount> Build() {
    // Rows may stand in any order, since the id decides the slot. The bus is given per row and
    // does not follow from the key: amb_grain_roll plays on Sfx, and sfx_wx_thunder on Ambience.
    // Take counts run from 1 to 3, well within the 8 codes SfxBank reserves per id. Priority
    // decides who gives up a voice: a request at 10 may take any voice, while one at 0 can
    // displace only others at 0.
    const Row rows[] = {
        E(SfxId::LaunchBlast, "sfx_blast_launch", &SfxRecipes::LaunchBlast, 3, SfxBus::Sfx, 0.9f, 8, false),
        E(SfxId::LaunchTerrain, "sfx_terrain_launch", &SfxRecipes::LaunchTerrain, 2, SfxBus::Sfx, 0.9f, 8, false),
        E(SfxId::LaunchEnergy, "sfx_energy_launch", &SfxRecipes::LaunchEnergy, 2, SfxBus::Sfx, 0.85f, 8, false),
        E(SfxId::LaunchGuided, "sfx_guided_launch", &SfxRecipes::LaunchGuided, 2, SfxBus::Sfx, 0.85f, 8, false),
        E(SfxId::LaunchFire, "sfx_fire_launch", &SfxRecipes::LaunchFire, 2, SfxBus::Sfx, 0.85f, 8, false),
        E(SfxId::LaunchWind, "sfx_wind_launch", &SfxRecipes::LaunchWind, 2, SfxBus::Sfx, 0.85f, 8, false),
        E(SfxId::LaunchWater, "sfx_water_launch", &SfxRecipes::LaunchWater, 2, SfxBus::Sfx, 0.85f, 8, false),
        E(SfxId::HeavyWarn, "sfx_heavy_warn", &SfxRecipes::HeavyWarn, 1, SfxBus::Sfx, 1.0f, 9, false),
        E(SfxId::Impact1, "sfx_blast_impact_r1", &Impact1, 3, SfxBus::Sfx, 0.9f, 9, false),
        E(SfxId::Impact2, "sfx_blast_impact_r2", &Impact2, 3, SfxBus::Sfx, 0.95f, 9, false),
        E(SfxId::Impact3, "sfx_blast_impact_r3", &Impact3, 2, SfxBus::Sfx, 1.0f, 10, false),
        E(SfxId::Impact4, "sfx_blast_impact_r4", &Impact4, 2, SfxBus::Sfx, 1.0f, 10, false),
        E(SfxId::ImpactEnergy, "sfx_energy_impact", &SfxRecipes::ImpactEnergy, 2, SfxBus::Sfx, 0.9f, 9, false),
        E(SfxId::ImpactFire, "sfx_fire_impact", &SfxRecipes::ImpactFire, 2, SfxBus::Sfx, 0.9f, 9, false),
        E(SfxId::ImpactSplash, "sfx_water_impact", &SfxRecipes::ImpactSplash, 2, SfxBus::Sfx, 0.85f, 9, false),
        E(SfxId::ImpactShock, "sfx_wind_impact", &SfxRecipes::ImpactShock, 2, SfxBus::Sfx, 0.9f, 9, false),
        E(SfxId::Whistle, "sfx_shell_loop", &SfxRecipes::WhistleLoop, 1, SfxBus::Sfx, 0.18f, 7, true),
        E(SfxId::Tok, "sfx_shell_bounce", &SfxRecipes::Tok, 3, SfxBus::Sfx, 0.6f, 4, false),
        E(SfxId::Clank, "sfx_tank_hit", &SfxRecipes::Clank, 3, SfxBus::Sfx, 0.8f, 8, false),
        E(SfxId::MatRock, "sfx_mat_rock", &SfxRecipes::MatRock, 3, SfxBus::Sfx, 0.6f, 5, false),
        E(SfxId::MatEarth, "sfx_mat_earth", &SfxRecipes::MatEarth, 3, SfxBus::Sfx, 0.6f, 5, false),
        E(SfxId::MatSand, "sfx_mat_sand", &SfxRecipes::MatSand, 2, SfxBus::Sfx, 0.5f, 5, false),
        E(SfxId::MatWood, "sfx_mat_wood", &SfxRecipes::MatWood, 2, SfxBus::Sfx, 0.6f, 5, false),
        E(SfxId::MatIce, "sfx_mat_ice", &SfxRecipes::MatIce, 2, SfxBus::Sfx, 0.55f, 5, false),
        E(SfxId::MatMetal, "sfx_mat_metal", &SfxRecipes::MatMetal, 2, SfxBus::Sfx, 0.55f, 5, false),
        E(SfxId::MatCrystal, "sfx_mat_crystal", &SfxRecipes::MatCrystal, 2, SfxBus::Sfx, 0.55f, 5, false),
        E(SfxId::MatCloud, "sfx_mat_cloud", &SfxRecipes::MatCloud, 2, SfxBus::Sfx, 0.5f, 4, false),
        E(SfxId::Thwump, "sfx_terrain_add", &SfxRecipes::Thwump, 2, SfxBus::Sfx, 0.6f, 4, false),
        E(SfxId::Zap, "sfx_energy_loop", &SfxRecipes::Zap, 2, SfxBus::Sfx, 0.6f, 6, false),
        E(SfxId::LockBeep, "sfx_guided_warn", &SfxRecipes::LockBeep, 1, SfxBus::Sfx, 0.6f, 6, false),
        E(SfxId::Arc, "sfx_energy_arc", &SfxRecipes::Arc, 2, SfxBus::Sfx, 0.6f, 6, false),
        E(SfxId::Pop, "sfx_shell_split", &SfxRecipes::Pop, 2, SfxBus::Sfx, 0.5f, 5, false),
        E(SfxId::Fizz, "sfx_shell_fizzle", &SfxRecipes::Fizz, 1, SfxBus::Sfx, 0.45f, 3, false),
        E(SfxId::Drill, "sfx_terrain_loop", &SfxRecipes::Drill, 1, SfxBus::Sfx, 0.6f, 6, false),
        E(SfxId::TankExplode, "sfx_tank_destroyed", &SfxRecipes::TankExplode, 2, SfxBus::Sfx, 1.0f, 10, false),
        E(SfxId::FallScream, "sfx_tank_fall", &SfxRecipes::FallScream, 2, SfxBus::Sfx, 0.6f, 8, false),
        E(SfxId::VoidRecede, "sfx_tank_void", &SfxRecipes::VoidRecede, 1, SfxBus::Sfx, 0.55f, 9, false),
        E(SfxId::ChutePop, "sfx_tank_chute", &SfxRecipes::ChutePop, 1, SfxBus::Sfx, 0.7f, 7, false),
        E(SfxId::LandThud, "sfx_tank_land", &SfxRecipes::LandThud, 2, SfxBus::Sfx, 0.8f, 7, false),
        E(SfxId::Push, "sfx_tank_push", &SfxRecipes::Push, 2, SfxBus::Sfx, 0.6f, 6, false),
        E(SfxId::ItemUse, "sfx_item_use", &SfxRecipes::ItemUse, 1, SfxBus::Sfx, 0.6f, 6, false),
        E(SfxId::ShieldUp, "sfx_item_shield", &SfxRecipes::ShieldUp, 1, SfxBus::Sfx, 0.6f, 6, false),
        E(SfxId::ShieldHit, "sfx_item_shield_hit", &SfxRecipes::ShieldHit, 2, SfxBus::Sfx, 0.65f, 7, false),
        E(SfxId::Heal, "sfx_item_heal", &SfxRecipes::Heal, 1, SfxBus::Sfx, 0.6f, 6, false),
        E(SfxId::Teleport, "sfx_item_teleport", &SfxRecipes::Teleport, 1, SfxBus::Sfx, 0.6f, 6, false),
        E(SfxId::Glide, "sfx_item_glide", &SfxRecipes::Glide, 1, SfxBus::Sfx, 0.55f, 6, false),
        E(SfxId::ChargeBeep, "sfx_item_charge", &SfxRecipes::ChargeBeep, 1, SfxBus::Sfx, 0.55f, 6, false),
        E(SfxId::FireIgnite, "sfx_fire_impact_ignite", &SfxRecipes::FireIgnite, 2, SfxBus::Sfx, 0.55f, 5, false),
        E(SfxId::UiClick, "sfx_ui_click", &SfxRecipes::UiClick, 1, SfxBus::Ui, 0.5f, 2, false),
        E(SfxId::UiConfirm, "sfx_ui_confirm", &SfxRecipes::UiConfirm, 1, SfxBus::Ui, 0.5f, 2, false),
        E(SfxId::UiBack, "sfx_ui_back", &SfxRecipes::UiBack, 1, SfxBus::Ui, 0.5f, 2, false),
        E(SfxId::ShopCoins, "sfx_shop_buy", &SfxRecipes::ShopCoins, 2, SfxBus::Ui, 0.7f, 6, false),
        E(SfxId::ShopDenied, "sfx_shop_denied", &SfxRecipes::ShopDenied, 1, SfxBus::Ui, 0.6f, 6, false),
        E(SfxId::Chime, "sfx_turn_chime", &SfxRecipes::Chime, 1, SfxBus::Ui, 0.55f, 7, false),
        E(SfxId::YourTurn, "sfx_turn_yours", &SfxRecipes::YourTurn, 1, SfxBus::Ui, 0.6f, 8, false),
        E(SfxId::Tick, "sfx_turn_tick", &SfxRecipes::Tick, 1, SfxBus::Ui, 0.55f, 7, false),
        E(SfxId::TickFinal, "sfx_turn_tick_last", &SfxRecipes::TickFinal, 1, SfxBus::Ui, 0.55f, 7, false),
        E(SfxId::StingKill, "sting_kill", &SfxRecipes::StingKill, 1, SfxBus::Music, 0.7f, 8, false),
        E(SfxId::StingMulti, "sting_multikill", &SfxRecipes::StingMulti, 1, SfxBus::Music, 0.75f, 8, false),
        E(SfxId::StingRoundWon, "sting_round_won", &SfxRecipes::StingRoundWon, 1, SfxBus::Music, 0.8f, 9, false),
        E(SfxId::StingSetWon, "sting_set_won", &SfxRecipes::StingSetWon, 1, SfxBus::Music, 0.85f, 9, false),
        E(SfxId::StingSelfKill, "sting_self_out", &SfxRecipes::StingSelfKill, 1, SfxBus::Music, 0.7f, 8, false),
        E(SfxId::StingCallout, "sting_callout", &SfxRecipes::StingCallout, 1, SfxBus::Music, 0.55f, 6, false),
        E(SfxId::StingAward, "sting_award", &SfxRecipes::StingAward, 1, SfxBus::Music, 0.65f, 6, false),
        E(SfxId::StingShop, "sting_shop", &SfxRecipes::StingShop, 1, SfxBus::Music, 0.65f, 6, false),
        E(SfxId::SubG3, "sfx_layer_g3", &SfxRecipes::SubG3, 1, SfxBus::Sfx, 0.8f, 9, false),
        E(SfxId::DroneG4, "sfx_layer_g4", &SfxRecipes::DroneG4, 1, SfxBus::Sfx, 0.9f, 10, false),
        E(SfxId::LightningCrack, "sfx_wx_lightning", &SfxRecipes::LightningCrack, 2, SfxBus::Ambience, 0.9f, 8, false),
        E(SfxId::Thunder, "sfx_wx_thunder", &SfxRecipes::Thunder, 2, SfxBus::Ambience, 0.9f, 7, false),
        E(SfxId::IceCrackle, "sfx_wx_ice", &SfxRecipes::IceCrackle, 1, SfxBus::Ambience, 0.6f, 5, false),
        E(SfxId::FloodGurgle, "sfx_wx_flood", &SfxRecipes::FloodGurgle, 1, SfxBus::Ambience, 0.6f, 5, false),
        E(SfxId::QuakeRumble, "sfx_wx_quake", &SfxRecipes::QuakeRumble, 1, SfxBus::Ambience, 0.9f, 8, false),
        E(SfxId::WindLoop, "amb_wind", &SfxRecipes::WindLoop, 1, SfxBus::Ambience, 0.4f, 0, true),
        E(SfxId::HowlLoop, "amb_storm", &SfxRecipes::HowlLoop, 1, SfxBus::Ambience, 0.4f, 0, true),
        E(SfxId::RainLightLoop, "amb_rain_light", &SfxRecipes::RainLightLoop, 1, SfxBus::Ambience, 0.35f, 0, true),
        E(SfxId::RainHeavyLoop, "amb_rain_heavy", &SfxRecipes::RainHeavyLoop, 1, SfxBus::Ambience, 0.4f, 0, true),
        E(SfxId::FireLoop, "amb_fire", &SfxRecipes::FireLoop, 1, SfxBus::Ambience, 0.35f, 0, true),
        E(SfxId::GrainLoop, "amb_grain_roll", &SfxRecipes::GrainLoop, 1, SfxBus::Sfx, 0.4f, 0, true),
        E(SfxId::VoidLoop, "amb_void", &SfxRecipes::VoidLoop, 1, SfxBus::Ambience, 0.35f, 0, true),
    };
    // Every slot starts value-initialised, and an id that has no row keeps that state, so a new id
    // needs a row above.
    std::array<SfxEntry, SfxCount> all{};
    // Kept apart from the entries because an entry for id 0 could not be told from an untouched
    // slot by its id alone.
    std::array<bool, SfxCount> placed{};
    for (const Row& row : rows) {
        auto index = static_cast<std::size_t>(row.Id);
        if (placed[index]) {
            // Without this check a row copied and left with its old id would silently replace the
            // earlier entry. An exception here also leaves the static in All uninitialised, so the
            // next call runs Build again and throws again.
            throw std::logic_error("sound catalogue lists an id twice");
        }
        placed[index] = true;
        all[index] = row.Entry;
    }
    return all;
}

}  // namespace

const std::array<SfxEntry, SfxCount>& All() {
    // The language makes this initialisation thread-safe: if the main thread and the synthesis
    // worker both arrive first, one builds and the other waits. Afterwards the array is const, so
    // reads need no lock, and references to its entries stay valid until program exit.
    static const std::array<SfxEntry, SfxCount> all = Build();
    return all;
}

const SfxEntry& Get(SfxId id) {
    // The index is not checked. SfxDirector::Start tests the id with ValidId before it comes here,
    // and other callers need to do the same for ids they did not pick themselves.
    return All()[static_cast<std::size_t>(id)];
}

}  // namespace tarvik::SfxCatalog
