/*
 * Builds a fixed lookup of terrain materials and answers questions about them: by id, by what they
 * turn into, and by how much durability survives a change. The two factories assemble definition
 * lists for the constructor, which interns each id and records where its definition sits. Lookups
 * then run from text to interned id to position to definition, and both Get overloads rest on
 * TryGet. No method here changes the vectors after construction, which is what keeps the returned
 * pointers and references usable.
 */
#include "core/terrain/material_catalog.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <set>
#include <utility>

#include "core/contracts/errors.h"

namespace tarvik {
namespace {

// Being noreturn, this lets both Get overloads dereference their pointer after the null check
// without a further branch.
[[noreturn]] void ThrowUnknown(std::optional<std::string_view> id) {
    throw NotFoundError(fmt::format("Unknown material {}", id.value_or("")));
}

/// One row of the later generation's catalogue; everything not listed keeps its start value.
struct V2Row {
    // Plain pointers let the table be constexpr, with null for no target. FromRow copies every
    // field, so the start values here, not those in MaterialDef, decide what an omitted field
    // gets.
    const char* Id;
    int32_t Durability;
    int32_t IgniteHeat = 0;
    int32_t BurnPhases = 0;
    const char* BurnsTo = nullptr;
    int32_t Conductivity = 0;
    bool MudCapable = false;
    bool Waterproof = false;
    bool Granular = false;
    bool Brittle = false;
    int32_t BrittleDamage = 30;
    int32_t ErodePerPhase = 0;
    int32_t CushionPct = 100;
    int32_t DrillCost = 1;
    int32_t AttractBonus = 0;
    int32_t HeatDamagePct = 100;
    bool Slippery = false;
    bool MeltsToWater = false;
    const char* HeatTransformTo = nullptr;
    int32_t HeatTransformAt = 0;
};

// The position in this table is each material's drawing slot.
constexpr std::array<V2Row, 14> V2Rows{{
    {.Id = "sand", .Durability = 15, .ErodePerPhase = 5, .CushionPct = 70},
    {.Id = "soil", .Durability = 30, .MudCapable = true},
    {.Id = "turf", .Durability = 30, .IgniteHeat = 2, .BurnPhases = 1, .BurnsTo = "soil", .MudCapable = true},
    {.Id = "clay", .Durability = 45, .Waterproof = true, .HeatTransformTo = "brick", .HeatTransformAt = 3},
    {.Id = "gravel", .Durability = 20, .Granular = true, .CushionPct = 70},
    {.Id = "ash", .Durability = 10, .MudCapable = true, .Granular = true, .CushionPct = 70},
    {.Id = "rock", .Durability = 60},
    {.Id = "granite", .Durability = 100, .DrillCost = 2},
    {.Id = "metal", .Durability = 120, .Conductivity = 2, .DrillCost = 2, .AttractBonus = 8},
    {.Id = "bedrock", .Durability = -1},
    {.Id = "wood", .Durability = 35, .IgniteHeat = 3, .BurnPhases = 3, .BurnsTo = "ash", .AttractBonus = 4},
    {.Id = "ice", .Durability = 25, .HeatDamagePct = 200, .Slippery = true, .MeltsToWater = true},
    {.Id = "crystal", .Durability = 40, .Conductivity = 1, .Brittle = true, .BrittleDamage = 30},
    {.Id = "brick", .Durability = 70, .Waterproof = true},
}};

// Building a std::string from a null pointer is undefined, so null has to be turned into an empty
// optional first.
std::optional<std::string> OptionalText(const char* text) {
    return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
}

MaterialDef FromRow(const V2Row& row, int32_t slot) {
    MaterialDef def(row.Id, row.Durability);
    def.IgniteHeat = row.IgniteHeat;
    def.BurnPhases = row.BurnPhases;
    def.BurnsTo = OptionalText(row.BurnsTo);
    def.Conductivity = row.Conductivity;
    def.MudCapable = row.MudCapable;
    def.Waterproof = row.Waterproof;
    def.Granular = row.Granular;
    def.Brittle = row.Brittle;
    def.BrittleDamage = row.BrittleDamage;
    def.ErodePerPhase = row.ErodePerPhase;
    def.CushionPct = row.CushionPct;
    def.DrillCost = row.DrillCost;
    def.AttractBonus = row.AttractBonus;
    def.HeatDamagePct = row.HeatDamagePct;
    def.Slippery = row.Slippery;
    def.MeltsToWater = row.MeltsToWater;
    def.HeatTransformTo = OptionalText(row.HeatTransformTo);
    def.HeatTransformAt = row.HeatTransformAt;
    // Slots run from 0 for sand to 13 for brick, so a row inserted in the middle renumbers every
    // row after it.
    def.ShaderSlice = slot;
    def.ColorKey = std::string("mat_") + row.Id;
    return def;
}

}  // namespace

MaterialCatalog::MaterialCatalog(std::vector<MaterialDef> definitions) {
    _definitions.reserve(definitions.size());
    for (MaterialDef& def : definitions) {
        // Interning comes first because both branches below move def away. Indexes are shared by
        // the whole process, so those of one catalogue may have gaps, which stay -1.
        const uint32_t index = MaterialId(def.Id).Index();
        if (index >= _byId.size()) {
            _byId.resize(index + 1, -1);
        }
        if (_byId[index] >= 0) {
            // A repeated id keeps its first position: sand, soil, sand gives two definitions, with
            // the last sand at position 0.
            _definitions[static_cast<size_t>(_byId[index])] = std::move(def);
        } else {
            // Read before the push, the size is the position the new definition is about to take.
            _byId[index] = static_cast<int32_t>(_definitions.size());
            _definitions.push_back(std::move(def));
        }
    }
}

// These durabilities match the same four rows of V2Rows, but all other properties keep
// MaterialDef's start values: here sand does not erode and metal does not conduct.
MaterialCatalog MaterialCatalog::CreateDefault() {
    return MaterialCatalog(
        {MaterialDef("sand", 15), MaterialDef("soil", 30), MaterialDef("rock", 60), MaterialDef("metal", 120)});
}

MaterialCatalog MaterialCatalog::CreateV2() {
    std::vector<MaterialDef> definitions;
    definitions.reserve(V2Rows.size());
    for (size_t slot = 0; slot < V2Rows.size(); ++slot) {
        definitions.push_back(FromRow(V2Rows[slot], static_cast<int32_t>(slot)));
    }
    return MaterialCatalog(std::move(definitions));
}

// An id interned after this catalogue was built can lie past the end of _byId, and one interned
// for other uses can fall on a -1 gap. Both count as unknown.
const MaterialDef* MaterialCatalog::TryGet(MaterialId id) const {
    const uint32_t index = id.Index();
    if (index >= _byId.size() || _byId[index] < 0) {
        return nullptr;
    }
    return &_definitions[static_cast<size_t>(_byId[index])];
}

const MaterialDef* MaterialCatalog::TryGet(std::optional<std::string_view> id) const {
    if (!id) {
        return nullptr;
    }
    // Find is used instead of the interning constructor so that asking about an unknown name does
    // not grow the process-wide table.
    std::optional<MaterialId> interned = MaterialId::Find(*id);
    return interned ? TryGet(*interned) : nullptr;
}

const MaterialDef& MaterialCatalog::Get(std::optional<std::string_view> id) const {
    const MaterialDef* def = TryGet(id);
    if (def == nullptr) {
        ThrowUnknown(id);
    }
    return *def;
}

const MaterialDef& MaterialCatalog::Get(MaterialId id) const {
    const MaterialDef* def = TryGet(id);
    if (def == nullptr) {
        ThrowUnknown(id.Name());
    }
    return *def;
}

TerrainCell MaterialCatalog::NewCell(std::string_view id) const {
    // Get runs before the id is interned, so an unknown name throws without entering the table. An
    // indestructible material passes its negative durability on to the cell.
    const MaterialDef& def = Get(id);
    return {MaterialId(def.Id), def.Durability, 0};
}

std::vector<std::string> MaterialCatalog::Ids() const {
    std::vector<std::string> ids;
    ids.reserve(_definitions.size());
    for (const MaterialDef& def : _definitions) {
        ids.push_back(def.Id);
    }
    return ids;
}

// Returns a reference to a field of def, so it must not outlive def.
const std::optional<std::string>& MaterialCatalog::Next(const MaterialDef& def) {
    return def.BurnsTo ? def.BurnsTo : def.HeatTransformTo;
}

std::vector<std::string> MaterialCatalog::Validate() const {
    std::vector<std::string> problems;
    std::vector<std::string> ids = Ids();
    // Sorting makes the report independent of the order in which definitions were added.
    std::sort(ids.begin(), ids.end());
    for (const std::string& id : ids) {
        const MaterialDef& def = Get(id);
        if (def.BurnsTo && !Contains(*def.BurnsTo)) {
            problems.push_back(fmt::format("material {}: unknown BurnsTo {}", id, *def.BurnsTo));
        }
        if (def.HeatTransformTo && !Contains(*def.HeatTransformTo)) {
            problems.push_back(fmt::format("material {}: unknown HeatTransformTo {}", id, *def.HeatTransformTo));
        }
        if (def.IgniteHeat > 0 && def.BurnPhases < 1) {
            problems.push_back(fmt::format("material {}: flammable without burn phases", id));
        }
        // Walks the conversion chain from this material until it ends or meets an id twice. Turf
        // goes to soil and stops there; a pair turning into each other fails on the second visit
        // to the first. A material that merely leads into a cycle is reported too. The visited set
        // also guarantees that the walk ends.
        std::set<std::string, std::less<>> visited{id};
        for (const MaterialDef* step = TryGet(Next(def)); step != nullptr; step = TryGet(Next(*step))) {
            if (!visited.insert(step->Id).second) {
                problems.push_back(fmt::format("material {}: conversion cycle", id));
                break;
            }
        }
    }
    return problems;
}

int32_t MaterialCatalog::ConvertDurability(std::optional<std::string_view> from, int32_t durability,
                                           std::string_view to) const {
    const int32_t toMax = Get(to).Durability;
    if (toMax < 0) {
        return toMax;
    }
    const MaterialDef* fromDef = TryGet(from);
    // With an unknown old material the current durability serves as its own maximum, so any
    // positive value counts as full health and yields toMax.
    const int32_t fromMax = fromDef != nullptr ? fromDef->Durability : durability;
    // Catches an indestructible old material as well, and keeps the division below away from zero.
    if (fromMax < 1) {
        return toMax;
    }
    // Adding fromMax - 1 before dividing rounds up, and 64 bits keep the product from overflowing.
    // Clay at 20 of 45 turning into brick with 70 gives (1400 + 44) / 45 = 32.
    const int64_t share = (int64_t{toMax} * durability + fromMax - 1) / fromMax;
    // The lower bound matters at durability 0, where the share is 0 but the cell still gets 1; the
    // upper one when durability exceeds the old maximum.
    return static_cast<int32_t>(std::max<int64_t>(1, std::min<int64_t>(toMax, share)));
}

}  // namespace tarvik
