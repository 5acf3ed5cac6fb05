/*
 * Keeps one table that holds every material twice over: as an entry found by id, and as per-slice
 * float arrays laid out for the shaders. A single write path fills both, for the built-in
 * materials and for later additions alike, so the two views are updated together. Lookups go
 * through one search that yields null on a miss, and each public getter turns that null into its
 * own fallback. Adding a material changes only this table; the arrays reach the shaders when they
 * are next applied.
 */
#include "client/world/scene/material_palette.h"

#include <fmt/format.h>

#include "core/contracts/errors.h"
#include "host/render/shading/shader_globals.h"

namespace tarvik::MaterialPalette {
namespace {

struct Table {
    std::map<std::string, Entry, std::less<>> Entries;
    std::array<float, SliceCount> Gloss{};
    std::array<float, SliceCount> Emit{};
    std::array<float, SliceCount> Mud{};
};

// Two ids may name the same slice: each keeps its own entry, while the arrays hold the values
// stored last.
void Store(Table& table, std::string_view id, int slice, Color32 top, Color32 side, float gloss, float emit, bool mud) {
    // Checked before anything is written, so a rejected slice leaves the table unchanged and the
    // array indices below stay in range.
    if (slice < 0 || slice >= SliceCount) {
        throw ArgumentError(fmt::format("Material slice {} is outside 0..{}", slice, SliceCount - 1));
    }
    // The transparent comparator lets the search use the view directly; a string is built only for
    // a new id.
    auto at = table.Entries.find(id);
    if (at == table.Entries.end()) {
        at = table.Entries.emplace(std::string(id), Entry{}).first;
    }
    at->second = {.Top = top, .Side = side, .Slice = slice, .Gloss = gloss, .Emit = emit, .Mud = mud};
    table.Gloss[static_cast<std::size_t>(slice)] = gloss;
    table.Emit[static_cast<std::size_t>(slice)] = emit;
    table.Mud[static_cast<std::size_t>(slice)] = mud ? 1.0f : 0.0f;
}

// The static is built on the first call, whichever function makes it, so no caller depends on
// start-up order. The built-in materials take slices 0 to 13, leaving 14 and 15 at 0.
Table& TheTable() {
    static Table table = [] {
        Table t;
        Store(t, "sand", 0, C(222, 202, 140), C(196, 172, 112), 0.0f, 0.0f, false);
        Store(t, "soil", 1, C(137, 160, 83), C(169, 111, 73), 0.0f, 0.0f, true);
        Store(t, "turf", 2, C(75, 170, 102), C(156, 105, 74), 0.0f, 0.0f, true);
        Store(t, "clay", 3, C(198, 124, 88), C(176, 104, 74), 0.05f, 0.0f, false);
        Store(t, "gravel", 4, C(152, 148, 140), C(128, 124, 118), 0.0f, 0.0f, false);
        Store(t, "ash", 5, C(96, 94, 96), C(78, 76, 80), 0.0f, 0.0f, true);
        Store(t, "rock", 6, C(154, 157, 173), C(113, 119, 149), 0.05f, 0.0f, false);
        Store(t, "granite", 7, C(178, 168, 176), C(148, 138, 148), 0.15f, 0.0f, false);
        Store(t, "metal", 8, C(120, 150, 180), C(92, 112, 138), 0.6f, 0.0f, false);
        Store(t, "bedrock", 9, C(84, 83, 112), C(69, 71, 101), 0.0f, 0.0f, false);
        Store(t, "wood", 10, C(176, 132, 84), C(112, 80, 52), 0.0f, 0.0f, false);
        Store(t, "ice", 11, C(206, 236, 252), C(170, 212, 238), 0.9f, 0.05f, false);
        Store(t, "crystal", 12, C(178, 128, 246), C(140, 98, 222), 0.6f, 0.45f, false);
        Store(t, "brick", 13, C(186, 86, 64), C(160, 72, 54), 0.05f, 0.0f, false);
        return t;
    }();
    return table;
}

// The pointer stays valid while other materials are added, since map nodes do not move and no
// entry is erased; storing the same id again overwrites the entry it points to.
const Entry* Find(std::optional<std::string_view> id) {
    if (!id.has_value()) {
        return nullptr;
    }
    const auto& entries = TheTable().Entries;
    auto at = entries.find(*id);
    return at == entries.end() ? nullptr : &at->second;
}

}  // namespace

const std::map<std::string, Entry, std::less<>>& Entries() {
    return TheTable().Entries;
}

const std::array<float, SliceCount>& Gloss() {
    return TheTable().Gloss;
}

const std::array<float, SliceCount>& Emit() {
    return TheTable().Emit;
}

const std::array<float, SliceCount>& Mud() {
    return TheTable().Mud;
}

Color32 TopColor(std::optional<std::string_view> id) {
    const Entry* entry = Find(id);
    return entry != nullptr ? entry->Top : UnknownTop;
}

Color32 SideColor(std::optional<std::string_view> id) {
    const Entry* entry = Find(id);
    return entry != nullptr ? entry->Side : UnknownSide;
}

int Slice(std::optional<std::string_view> id) {
    const Entry* entry = Find(id);
    return entry != nullptr ? entry->Slice : -1;
}

// With the built-in values, crystal at 0.45 passes and ice at 0.05 does not.
bool Emissive(std::optional<std::string_view> id) {
    const Entry* entry = Find(id);
    return entry != nullptr && entry->Emit > 0.1f;
}

void Add(std::string_view id, int slice, Color32 top, Color32 side, float gloss, float emit, bool mud) {
    Store(TheTable(), id, slice, top, side, gloss, emit, mud);
}

void ApplyGlobals() {
    const Table& table = TheTable();
    ShaderGlobals::SetFloatArray("_TarvikMatGloss", table.Gloss);
    ShaderGlobals::SetFloatArray("_TarvikMatEmit", table.Emit);
    ShaderGlobals::SetFloatArray("_TarvikMatMud", table.Mud);
}

}  // namespace tarvik::MaterialPalette
