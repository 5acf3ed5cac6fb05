/*
 * Builds effect descriptions for weapons, each from a default EffectDef with its kind set and just
 * the relevant fields filled in. The rest keep the header's defaults, such as the Diamond shape,
 * the Final phase and a push of one cell. General fields are reused with a meaning that depends on
 * the kind, so the parameter names here tell what a field holds for that kind. Numbers are stored
 * as given, and a phase other than Final is set afterwards through In.
 */
#include "core/rules/effect_def.h"

#include <utility>

namespace tarvik {

namespace {

EffectDef OfKind(EffectKind kind) {
    EffectDef e;
    e.Kind = kind;
    return e;
}

}  // namespace

EffectDef EffectDef::Explode(int radius, int cellDamage, int tankDamage) {
    EffectDef e = OfKind(EffectKind::Explode);
    e.Radius = radius;
    e.CellDamage = cellDamage;
    e.TankDamage = tankDamage;
    // The three blast factories put in heat 1 themselves; the caller has no parameter for it.
    e.Heat = 1;
    return e;
}

// Shares the Explode kind with the plain blast, so code that tells them apart must look at Shape.
EffectDef EffectDef::PrismCut(int hexRadius, int layerFrom, int layerTo, int cellDamage, int tankDamage) {
    EffectDef e = OfKind(EffectKind::Explode);
    e.Shape = EffectShape::Prism;
    e.Radius = hexRadius;
    e.LayerFrom = layerFrom;
    e.LayerTo = layerTo;
    e.CellDamage = cellDamage;
    e.TankDamage = tankDamage;
    // The diamond and lens blasts leave this false.
    e.NoCellFalloff = true;
    e.Heat = 1;
    return e;
}

// The first argument is the hex radius, the second the vertical half height. The height goes into
// LayerRadius, and LayerFrom and LayerTo stay 0.
EffectDef EffectDef::LensBlast(int rh, int rl, int cellDamage, int tankDamage) {
    EffectDef e = OfKind(EffectKind::Explode);
    e.Shape = EffectShape::Lens;
    e.Radius = rh;
    e.LayerRadius = rl;
    e.CellDamage = cellDamage;
    e.TankDamage = tankDamage;
    e.Heat = 1;
    return e;
}

EffectDef EffectDef::AddCells(int radius, std::string material) {
    EffectDef e = OfKind(EffectKind::AddCells);
    e.Radius = radius;
    e.Material = std::move(material);
    return e;
}

EffectDef EffectDef::AddPrism(int hexRadius, int layerFrom, int layerTo, std::string material) {
    EffectDef e = OfKind(EffectKind::AddCells);
    e.Shape = EffectShape::Prism;
    e.Radius = hexRadius;
    e.LayerFrom = layerFrom;
    e.LayerTo = layerTo;
    e.Material = std::move(material);
    return e;
}

EffectDef EffectDef::AddLine(int halfWidth, int height, std::string material) {
    EffectDef e = OfKind(EffectKind::AddCells);
    e.Shape = EffectShape::Line;
    e.Radius = halfWidth;
    e.LayerFrom = 0;
    // Both ends of the window count, so a height of 3 covers layers 0, 1 and 2.
    e.LayerTo = height - 1;
    e.Material = std::move(material);
    return e;
}

// CellDamage and Heat stay 0, unlike in the blasts.
EffectDef EffectDef::Shockwave(int radius, int tankDamage) {
    EffectDef e = OfKind(EffectKind::Shockwave);
    e.Radius = radius;
    e.TankDamage = tankDamage;
    return e;
}

EffectDef EffectDef::CollapseWindow(int hexRadius, int layerFrom, int layerTo, int maxDrop, int maxMoves,
                                    int crushDamage) {
    EffectDef e = OfKind(EffectKind::Collapse);
    e.Shape = EffectShape::Prism;
    e.Radius = hexRadius;
    e.LayerFrom = layerFrom;
    e.LayerTo = layerTo;
    e.MaxDrop = maxDrop;
    // The limit on moves travels in MaxCells, and the crush damage below in TankDamage.
    e.MaxCells = maxMoves;
    e.TankDamage = crushDamage;
    return e;
}

EffectDef EffectDef::ArcChain(int range, std::shared_ptr<const std::vector<int>> damage) {
    EffectDef e = OfKind(EffectKind::Arc);
    e.Radius = range;
    // The size and first entry must be read before the move below, which leaves the parameter
    // null. Damages of 12, 8 and 5 give MaxTargets 3 and TankDamage 12. A null and an empty list
    // both give 0 and 0, and differ only in TankDamageSteps.
    size_t count = damage ? damage->size() : 0;
    e.MaxTargets = static_cast<int>(count);
    e.TankDamage = count > 0 ? damage->front() : 0;
    e.TankDamageSteps = std::move(damage);
    return e;
}

// Heat comes from the caller here, and Shape stays at Diamond.
EffectDef EffectDef::Ray(int rangeHexes, int cellDamage, int tankDamage, int maxCells, int maxTanks, int heat) {
    EffectDef e = OfKind(EffectKind::Beam);
    e.Radius = rangeHexes;
    e.CellDamage = cellDamage;
    e.TankDamage = tankDamage;
    e.MaxCells = maxCells;
    e.MaxTargets = maxTanks;
    e.Heat = heat;
    return e;
}

// Three damages go to three fields: ignition to TankDamage, each tick to TickDamage and burning to
// CellDamage. Radius carries the spill depth.
EffectDef EffectDef::FireSpill(int maxCells, int maxDepth, int maxDrop, int cycles, int igniteDamage, int tickDamage,
                               int burnDamage) {
    EffectDef e = OfKind(EffectKind::Hazard);
    e.MaxCells = maxCells;
    e.Radius = maxDepth;
    e.MaxDrop = maxDrop;
    e.Cycles = cycles;
    e.TankDamage = igniteDamage;
    e.TickDamage = tickDamage;
    e.CellDamage = burnDamage;
    // The top of the heat range, fixed for this kind.
    e.Heat = 3;
    return e;
}

EffectDef EffectDef::Charge(EffectDef payload, EffectDef fallback) {
    EffectDef e = OfKind(EffectKind::PlantCharge);
    // A struct cannot contain itself by value, so both effects move into heap objects. Copies of
    // the result point to the same two objects, and a change to the payload made through one copy
    // shows in the others.
    e.Payload = std::make_shared<EffectDef>(std::move(payload));
    e.Fallback = std::make_shared<EffectDef>(std::move(fallback));
    return e;
}

EffectDef EffectDef::IgniteArea(int radius, int heat, int burnPhases) {
    EffectDef e = OfKind(EffectKind::Ignite);
    e.Radius = radius;
    e.Heat = heat;
    e.Cycles = burnPhases;
    return e;
}

EffectDef EffectDef::ExtinguishArea(int radius) {
    EffectDef e = OfKind(EffectKind::Extinguish);
    e.Radius = radius;
    return e;
}

EffectDef EffectDef::AddWater(int units) {
    EffectDef e = OfKind(EffectKind::AddWater);
    // The amount of water goes into MaxCells; Radius stays 0.
    e.MaxCells = units;
    return e;
}

EffectDef EffectDef::QuakeAt(int radius, int magnitude) {
    EffectDef e = OfKind(EffectKind::Quake);
    e.Radius = radius;
    e.Magnitude = magnitude;
    return e;
}

EffectDef EffectDef::CallLightning(int radius) {
    EffectDef e = OfKind(EffectKind::LightningCall);
    e.Radius = radius;
    return e;
}

EffectDef EffectDef::Weather(std::string kind, int radius, int phases) {
    EffectDef e = OfKind(EffectKind::LocalWeather);
    e.Variant = std::move(kind);
    e.Radius = radius;
    // Weather counts its length in phases, kept in Cycles, while StatusArea below counts turns,
    // kept in Turns.
    e.Cycles = phases;
    return e;
}

EffectDef EffectDef::StatusArea(std::string kind, int radius, int turns) {
    EffectDef e = OfKind(EffectKind::Status);
    e.Variant = std::move(kind);
    e.Radius = radius;
    e.Turns = turns;
    return e;
}

EffectDef EffectDef::RelocateSelf(int searchRadius) {
    EffectDef e = OfKind(EffectKind::Relocate);
    e.Radius = searchRadius;
    return e;
}

EffectDef EffectDef::Hurl(int radius, int cells, int tankDamage) {
    EffectDef e = OfKind(EffectKind::Displace);
    e.Radius = radius;
    e.PushCells = cells;
    e.TankDamage = tankDamage;
    return e;
}

EffectDef EffectDef::SwapPlaces(int radius) {
    EffectDef e = OfKind(EffectKind::Swap);
    e.Radius = radius;
    return e;
}

EffectDef EffectDef::PullIn(int radius, int cells) {
    EffectDef e = OfKind(EffectKind::Pull);
    e.Radius = radius;
    // The same field as in Hurl, here for the distance pulled; TankDamage stays 0.
    e.PushCells = cells;
    return e;
}

EffectDef EffectDef::LiftUp(int radius, int layers, std::string material) {
    EffectDef e = OfKind(EffectKind::Lift);
    e.Radius = radius;
    // A count of layers here, not the upper end of a window: 2 means two layers lifted.
    e.LayerTo = layers;
    e.Material = std::move(material);
    return e;
}

EffectDef EffectDef::DirtShower(int radius, int centreCells, std::string material) {
    EffectDef e = OfKind(EffectKind::DirtRain);
    e.Radius = radius;
    e.MaxCells = centreCells;
    e.Material = std::move(material);
    return e;
}

EffectDef EffectDef::TidalWave(int length, int damage, int pushCells) {
    EffectDef e = OfKind(EffectKind::TidalWave);
    // The wave's length, not a radius around the impact.
    e.Radius = length;
    e.TankDamage = damage;
    e.PushCells = pushCells;
    return e;
}

}  // namespace tarvik
