#include "core/rules/default_weapons.h"

#include <utility>

#include "core/rules/weapon_ids_v3.h"
#include "core/rules/weapon_tiers.h"

namespace tarvik {

namespace {

using DefaultWeapons::WeaponList;

std::string Text(std::string_view text) {
    return std::string(text);
}

/// Finishes a table entry: every catalogue weapon's icon is "icon_" + id.
std::shared_ptr<WeaponDef> Entry(WeaponDef weapon) {
    weapon.IconKey = "icon_" + *weapon.WeaponId;
    return std::make_shared<WeaponDef>(std::move(weapon));
}

std::shared_ptr<const std::vector<int>> Steps(std::vector<int> steps) {
    return std::make_shared<const std::vector<int>>(std::move(steps));
}

}  // namespace

EffectDef DefaultWeapons::SkipperBounce() {
    EffectDef e = EffectDef::Explode(0, 20, 15);
    e.Phase = EffectPhase::OnBounce;
    e.TankOnSupportOnly = true;
    e.TankSupportHexRadius = 1;
    return e;
}

EffectDef DefaultWeapons::KeelCore() {
    EffectDef e = EffectDef::PrismCut(0, 0, 4, 75, 20);
    e.TankOnSupportOnly = true;
    return e;
}

EffectDef DefaultWeapons::KeelRing() {
    EffectDef e = EffectDef::PrismCut(1, 0, 2, 75, 20);
    e.HexInner = 1;
    e.TankOnSupportOnly = true;
    return e;
}

EffectDef DefaultWeapons::Slicer() {
    EffectDef e = EffectDef::PrismCut(2, 0, 0, 70, 15);
    e.CenterOnTankSupport = true;
    return e;
}

EffectDef DefaultWeapons::Sinkhole() {
    EffectDef e = EffectDef::PrismCut(1, -3, 0, 80, 0);
    e.CenterOnTankSupport = true;
    return e;
}

WeaponList DefaultWeapons::Create() {
    WeaponList all = CreateP1();
    for (WeaponList part : {CreateP2(), CreateP3()}) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

WeaponList DefaultWeapons::CreateP1() {
    EffectDef gale = EffectDef::Shockwave(3, 10);
    gale.PushCells = 2;
    return {
        Entry({.WeaponId = "standard",
               .Effects = {EffectDef::Explode(1, 60, 35)},
               .Cost = 0,
               .AmmoCost = 0,
               .FxKey = "fx_explosion_small",
               .StartAmmo = -1,
               .BuyQuantity = 0,
               .MaxHold = 0,
               .PerSetLimit = 0,
               .Tier = Text(WeaponTiers::Basic),
               .Family = "blast"}),
        Entry({.WeaponId = "drill",
               .FlightKind = FlightKind::Drill,
               .Trigger = TriggerKind::AfterSolidCells,
               .Effects = {EffectDef::Explode(1, 40, 25)},
               .Cost = 300,
               .FxKey = "fx_drill",
               .StartAmmo = 2,
               .TriggerCount = 3,
               .BuyQuantity = 2,
               .MaxHold = 4,
               .PerSetLimit = 0,
               .Tier = Text(WeaponTiers::Basic),
               .Family = "terrain"}),
        Entry({.WeaponId = "dirt",
               .Effects = {EffectDef::AddCells(1, "soil")},
               .Cost = 150,
               .FxKey = "fx_dirt",
               .StartAmmo = 2,
               .BuyQuantity = 2,
               .MaxHold = 4,
               .PerSetLimit = 0,
               .Tier = Text(WeaponTiers::Basic),
               .Family = "terrain"}),
        Entry({.WeaponId = "split",
               .FlightKind = FlightKind::Split,
               .Trigger = TriggerKind::Apex,
               .Effects = {EffectDef::Explode(1, 40, 20)},
               .Cost = 400,
               .FxKey = "fx_split",
               .StartAmmo = 1,
               .TriggerCount = 3,
               .SplitSpreadDeg = 12,
               .BuyQuantity = 1,
               .MaxHold = 2,
               .PerSetLimit = 0,
               .Tier = Text(WeaponTiers::Basic),
               .Family = "blast"}),
        Entry({.WeaponId = "roller",
               .FlightKind = FlightKind::Roller,
               .Trigger = TriggerKind::RollLimit,
               .Effects = {EffectDef::Explode(1, 60, 35)},
               .Cost = 300,
               .FxKey = "fx_explosion_small",
               .StartAmmo = 1,
               .TriggerCount = 4,
               .BuyQuantity = 1,
               .MaxHold = 2,
               .PerSetLimit = 0,
               .Tier = Text(WeaponTiers::Basic),
               .Family = "blast"}),
        Entry({.WeaponId = "shockwave",
               .Effects = {EffectDef::Shockwave(2, 10)},
               .Cost = 350,
               .FxKey = "fx_shockwave",
               .StartAmmo = 1,
               .BuyQuantity = 1,
               .MaxHold = 2,
               .PerSetLimit = 0,
               .Tier = Text(WeaponTiers::Basic),
               .Family = "wind"}),
        Entry({.WeaponId = "nova_small",
               .Effects = {EffectDef::Explode(2, 90, 45)},
               .Cost = 300,
               .FxKey = "fx_nova_small_impact",
               .StartAmmo = 1,
               .BuyQuantity = 2,
               .MaxHold = 4,
               .PerSetLimit = 0,
               .Tier = Text(WeaponTiers::Basic),
               .Family = "blast"}),
        Entry({.WeaponId = "slicer",
               .Effects = {Slicer()},
               .Cost = 350,
               .FxKey = "fx_slicer_impact",
               .StartAmmo = 0,
               .BuyQuantity = 2,
               .MaxHold = 4,
               .PerSetLimit = 0,
               .Tier = Text(WeaponTiers::Tactical),
               .Family = "terrain"}),
        Entry({.WeaponId = "gale",
               .Effects = {gale},
               .Cost = 400,
               .FxKey = "fx_gale_impact",
               .StartAmmo = 0,
               .BuyQuantity = 1,
               .MaxHold = 2,
               .PerSetLimit = 0,
               .Tier = Text(WeaponTiers::Tactical),
               .Family = "wind"}),
        Entry({.WeaponId = "skystep",
               .Trigger = TriggerKind::Apex,
               .Effects = {EffectDef::AddPrism(1, 0, 0, "soil")},
               .Cost = 250,
               .FxKey = "fx_skystep_impact",
               .StartAmmo = 0,
               .BuyQuantity = 2,
               .MaxHold = 4,
               .PerSetLimit = 0,
               .Tier = Text(WeaponTiers::Tactical),
               .Family = "terrain"}),
        Entry({.WeaponId = "deep_charge",
               .FlightKind = FlightKind::Drill,
               .Trigger = TriggerKind::AfterSolidCells,
               .Effects = {EffectDef::Explode(3, 100, 45)},
               .Cost = 700,
               .FxKey = "fx_deep_charge_impact",
               .StartAmmo = 0,
               .TriggerCount = 2,
               .BuyQuantity = 1,
               .MaxHold = 1,
               .PerSetLimit = 2,
               .Tier = Text(WeaponTiers::Heavy),
               .Family = "blast"}),
        Entry({.WeaponId = "sinkhole",
               .Effects = {Sinkhole()},
               .Cost = 550,
               .FxKey = "fx_sinkhole_impact",
               .StartAmmo = 0,
               .BuyQuantity = 1,
               .MaxHold = 2,
               .PerSetLimit = 0,
               .Tier = Text(WeaponTiers::Heavy),
               .Family = "terrain"}),
    };
}

WeaponList DefaultWeapons::CreateP2() {
    return {
        Entry({.WeaponId = "skipper",
               .FlightKind = FlightKind::Bounce,
               .Trigger = TriggerKind::BounceLimit,
               .Effects = {SkipperBounce(), EffectDef::Explode(1, 60, 35)},
               .Cost = 250,
               .FxKey = "fx_skipper_impact",
               .StartAmmo = 1,
               .TriggerCount = 3,
               .BuyQuantity = 2,
               .MaxHold = 4,
               .PerSetLimit = 0,
               .Tier = Text(WeaponTiers::Tactical),
               .Family = "wind"}),
        Entry({.WeaponId = "lance",
               .FlightKind = FlightKind::Beam,
               .Trigger = TriggerKind::BeamEnd,
               .Effects = {EffectDef::Ray(12, 45, 30, 3, 2, 2)},
               .Cost = 400,
               .FxKey = "fx_lance_impact",
               .StartAmmo = 0,
               .BuyQuantity = 2,
               .MaxHold = 4,
               .PerSetLimit = 0,
               .Tier = Text(WeaponTiers::Tactical),
               .Family = "energy"}),
        Entry({.WeaponId = "swallow",
               .FlightKind = FlightKind::Homing,
               .Trigger = TriggerKind::Contact,
               .Effects = {EffectDef::Explode(1, 50, 30)},
               .Cost = 500,
               .FxKey = "fx_swallow_impact",
               .StartAmmo = 0,
               .BuyQuantity = 1,
               .MaxHold = 2,
               .PerSetLimit = 0,
               .Tier = Text(WeaponTiers::Tactical),
               .Family = "guided",
               .SeekRangeHexes = 8,
               .SeekTurnDeg10 = 25,
               .SeekTicks = 90}),
        Entry({.WeaponId = "mole",
               .FlightKind = FlightKind::Tunnel,
               .Trigger = TriggerKind::TunnelLimit,
               .Effects = {EffectDef::Explode(1, 60, 30).In(EffectPhase::OnTarget), EffectDef::Explode(1, 40, 25)},
               .Cost = 400,
               .FxKey = "fx_mole_impact",
               .StartAmmo = 0,
               .TriggerCount = 6,
               .BuyQuantity = 1,
               .MaxHold = 2,
               .PerSetLimit = 0,
               .Tier = Text(WeaponTiers::Tactical),
               .Family = "terrain"}),
        Entry({.WeaponId = "rampart",
               .Effects = {EffectDef::AddLine(2, 3, "rock")},
               .Cost = 250,
               .FxKey = "fx_rampart_impact",
               .StartAmmo = 0,
               .BuyQuantity = 2,
               .MaxHold = 4,
               .PerSetLimit = 0,
               .Tier = Text(WeaponTiers::Tactical),
               .Family = "terrain"}),
        Entry({.WeaponId = "nova_core",
               .Effects = {EffectDef::LensBlast(4, 2, 140, 70)},
               .Cost = 900,
               .FxKey = "fx_nova_core_impact",
               .StartAmmo = 0,
               .BuyQuantity = 1,
               .MaxHold = 1,
               .PerSetLimit = 2,
               .Tier = Text(WeaponTiers::Heavy),
               .Family = "blast"}),
        Entry({.WeaponId = "landslide",
               .Effects = {EffectDef::Explode(1, 30, 20), EffectDef::CollapseWindow(2, -3, 3, 4, 48, 20)},
               .Cost = 600,
               .FxKey = "fx_landslide_impact",
               .StartAmmo = 0,
               .BuyQuantity = 1,
               .MaxHold = 1,
               .PerSetLimit = 0,
               .Tier = Text(WeaponTiers::Heavy),
               .Family = "terrain"}),
        Entry({.WeaponId = "keelbreaker",
               .Effects = {KeelCore(), KeelRing()},
               .Cost = 450,
               .FxKey = "fx_keelbreaker_impact",
               .StartAmmo = 0,
               .BuyQuantity = 1,
               .MaxHold = 2,
               .PerSetLimit = 0,
               .Tier = Text(WeaponTiers::Special),
               .Family = "terrain",
               .RequireFace = ContactFace::Bottom,
               .FallbackEffects = {EffectDef::Explode(1, 40, 20)}}),
        Entry({.WeaponId = "chainbolt",
               .Effects = {EffectDef::Explode(1, 35, 25), EffectDef::ArcChain(4, Steps({20, 14, 8}))},
               .Cost = 450,
               .FxKey = "fx_chainbolt_impact",
               .StartAmmo = 0,
               .BuyQuantity = 1,
               .MaxHold = 2,
               .PerSetLimit = 0,
               .Tier = Text(WeaponTiers::Special),
               .Family = "energy"}),
    };
}

WeaponList DefaultWeapons::CreateP3() {
    return {
        Entry({.WeaponId = "meteor_swarm",
               .FlightKind = FlightKind::Split,
               .Trigger = TriggerKind::Apex,
               .Effects = {EffectDef::Explode(1, 35, 22)},
               .Cost = 900,
               .FxKey = "fx_meteor_swarm_split",
               .StartAmmo = 0,
               .TriggerCount = 4,
               .SplitSpreadDeg = 15,
               .ChildFlightKind = FlightKind::Homing,
               .BuyQuantity = 1,
               .MaxHold = 1,
               .PerSetLimit = 2,
               .Tier = Text(WeaponTiers::Heavy),
               .Family = "guided",
               .SeekRangeHexes = 9,
               .SeekTurnDeg10 = 20,
               .SeekTicks = 60}),
        Entry({.WeaponId = "firespill",
               .Effects = {EffectDef::FireSpill(12, 4, 3, 2, 15, 8, 15)},
               .Cost = 450,
               .FxKey = "fx_firespill_spread",
               .StartAmmo = 0,
               .BuyQuantity = 2,
               .MaxHold = 2,
               .PerSetLimit = 0,
               .Tier = Text(WeaponTiers::Special),
               .Family = "fire",
               .RequireFace = ContactFace::Top,
               .FallbackEffects = {EffectDef::Explode(0, 30, 20)}}),
        Entry({.WeaponId = "sapper_charge",
               .Effects = {EffectDef::Charge(EffectDef::Explode(2, 90, 40), EffectDef::Explode(1, 20, 20))},
               .Cost = 400,
               .FxKey = "fx_sapper_charge_impact",
               .StartAmmo = 0,
               .BuyQuantity = 1,
               .MaxHold = 1,
               .PerSetLimit = 0,
               .Tier = Text(WeaponTiers::Special),
               .Family = "blast"}),
    };
}

WeaponList DefaultWeapons::CreateEnvironment() {
    return {
        Entry({.WeaponId = "tidebomb",
               .Effects = {EffectDef::AddWater(8), EffectDef::ExtinguishArea(2), EffectDef::Explode(0, 10, 10)},
               .Cost = 300,
               .FxKey = "fx_tidebomb_splash",
               .StartAmmo = 0,
               .BuyQuantity = 2,
               .MaxHold = 2,
               .PerSetLimit = 0,
               .Tier = Text(WeaponTiers::Special),
               .Family = "water"}),
    };
}

std::shared_ptr<WeaponDef> DefaultWeapons::Shell(const std::string& id, std::string tier, std::string family, int cost,
                                                 int hold, std::vector<EffectDef> effects) {
    auto weapon = std::make_shared<WeaponDef>();
    weapon->WeaponId = id;
    weapon->FlightKind = FlightKind::Ballistic;
    weapon->Trigger = TriggerKind::Contact;
    weapon->Cost = cost;
    weapon->StartAmmo = 0;
    weapon->BuyQuantity = 1;
    weapon->MaxHold = hold;
    weapon->PerSetLimit = hold;
    weapon->Tier = std::move(tier);
    weapon->Family = std::move(family);
    weapon->IconKey = "icon_" + id;
    weapon->FxKey = "fx_" + id;
    for (EffectDef& e : effects) {
        weapon->Effects.push_back(std::move(e));
    }
    return weapon;
}

WeaponList DefaultWeapons::CreateV3() {
    struct Row {
        std::string_view Id;
        std::string_view Tier;
        std::string_view Family;
        int Cost = 0;
        int Hold = 0;
        std::vector<EffectDef> Effects{};
    };
    using namespace WeaponTiers;
    const Row rows[] = {
        {.Id = WeaponIdsV3::Quake,
         .Tier = Disaster,
         .Family = "quake",
         .Cost = 700,
         .Hold = 1,
         .Effects = {EffectDef::QuakeAt(2, 1)}},
        {.Id = WeaponIdsV3::Bolt,
         .Tier = Disaster,
         .Family = "energy",
         .Cost = 650,
         .Hold = 1,
         .Effects = {EffectDef::CallLightning(1)}},
        {.Id = WeaponIdsV3::Twister,
         .Tier = Disaster,
         .Family = "wind",
         .Cost = 800,
         .Hold = 1,
         .Effects = {EffectDef::Weather("tornado", 1, 3)}},
        {.Id = WeaponIdsV3::Raincloud,
         .Tier = Disaster,
         .Family = "water",
         .Cost = 500,
         .Hold = 1,
         .Effects = {EffectDef::Weather("cloud", 2, 2)}},
        {.Id = WeaponIdsV3::Flood,
         .Tier = Disaster,
         .Family = "water",
         .Cost = 600,
         .Hold = 1,
         .Effects = {EffectDef::AddWater(20), EffectDef::ExtinguishArea(3)}},
        {.Id = WeaponIdsV3::Fog,
         .Tier = Disaster,
         .Family = "fog",
         .Cost = 450,
         .Hold = 1,
         .Effects = {EffectDef::StatusArea("blind", 2, 1), EffectDef::Weather("fog", 2, 1)}},
        {.Id = WeaponIdsV3::Warp,
         .Tier = Mobility,
         .Family = "warp",
         .Cost = 500,
         .Hold = 1,
         .Effects = {EffectDef::RelocateSelf(2)}},
        {.Id = WeaponIdsV3::Hurl,
         .Tier = Mobility,
         .Family = "wind",
         .Cost = 550,
         .Hold = 1,
         .Effects = {EffectDef::Hurl(1, 3, 5)}},
        {.Id = WeaponIdsV3::Swap,
         .Tier = Mobility,
         .Family = "warp",
         .Cost = 600,
         .Hold = 1,
         .Effects = {EffectDef::SwapPlaces(1)}},
        {.Id = WeaponIdsV3::Tether,
         .Tier = Mobility,
         .Family = "warp",
         .Cost = 450,
         .Hold = 1,
         .Effects = {EffectDef::PullIn(3, 1)}},
        {.Id = WeaponIdsV3::Lift,
         .Tier = Mobility,
         .Family = "terrain",
         .Cost = 300,
         .Hold = 2,
         .Effects = {EffectDef::LiftUp(1, 1, "rock")}},
        {.Id = WeaponIdsV3::Flash,
         .Tier = Special,
         .Family = "energy",
         .Cost = 300,
         .Hold = 2,
         .Effects = {EffectDef::StatusArea("flash", 2, 1)}},
        {.Id = WeaponIdsV3::Jam,
         .Tier = Special,
         .Family = "energy",
         .Cost = 350,
         .Hold = 2,
         .Effects = {EffectDef::StatusArea("jam", 2, 1)}},
        {.Id = WeaponIdsV3::Smoke,
         .Tier = Special,
         .Family = "fog",
         .Cost = 250,
         .Hold = 2,
         .Effects = {EffectDef::Weather("smoke", 2, 2)}},
        {.Id = WeaponIdsV3::DirtBurst,
         .Tier = Tactical,
         .Family = "terrain",
         .Cost = 300,
         .Hold = 2,
         .Effects = {EffectDef::DirtShower(2, 2, "soil")}},
        {.Id = WeaponIdsV3::DustCloud,
         .Tier = Tactical,
         .Family = "terrain",
         .Cost = 350,
         .Hold = 2,
         .Effects = {EffectDef::Weather("dirtcloud", 2, 1)}},
    };
    WeaponList shells;
    for (const Row& row : rows) {
        shells.push_back(Shell(Text(row.Id), Text(row.Tier), Text(row.Family), row.Cost, row.Hold, row.Effects));
    }
    // The two burst shells open at the top of their flight rather than on contact.
    for (const std::shared_ptr<WeaponDef>& shell : shells) {
        if (shell->WeaponId == WeaponIdsV3::DirtBurst || shell->WeaponId == WeaponIdsV3::DustCloud) {
            shell->Trigger = TriggerKind::Apex;
        }
    }
    return shells;
}

std::shared_ptr<WeaponDef> DefaultWeapons::CreateShieldShell() {
    EffectDef shield;
    shield.Kind = EffectKind::FriendlyShield;
    shield.Radius = 1;
    return Entry({.WeaponId = "shield_shell",
                  .FlightKind = FlightKind::Ballistic,
                  .Trigger = TriggerKind::Contact,
                  .Effects = {shield},
                  .Cost = 350,
                  .FxKey = "fx_shield_shell",
                  .StartAmmo = 1,
                  .BuyQuantity = 1,
                  .MaxHold = 2,
                  .PerSetLimit = 2,
                  .Tier = Text(WeaponTiers::Special),
                  .Family = "energy"});
}

}  // namespace tarvik
