#include "core/battle/codec/state_hasher.h"

#include <algorithm>
#include <charconv>
#include <span>
#include <vector>

#include "core/battle/state/battle_state.h"
#include "core/env/state/env_text.h"
#include "core/maps/canonical/canonical_map.h"
#include "core/rules/weapon_ids_v3.h"
#include "core/text/utf16.h"

namespace tarvik {
namespace {

// Room for the header, the tanks and the environment lines besides one terrain line per cell.
constexpr size_t FixedReserve = 2048;
constexpr size_t TerrainLineReserve = 24;

void Number(std::string& out, int64_t value) {
    EnvText::Append(out, value);
}

void Flag(std::string& out, bool value) {
    out += value ? '1' : '0';
}

void Cell(std::string& out, const CellKey& key) {
    out += '(';
    Number(out, key.Q);
    out += ',';
    Number(out, key.R);
    out += ',';
    Number(out, key.Layer);
    out += ')';
}

void Header(std::string& out, const BattleState& s) {
    out += 'v';
    Number(out, s.Version);
    out += "|rd";
    Number(out, s.RoundNo);
    out += "|t";
    Number(out, s.TurnNo);
    out += "|s";
    Number(out, s.CurrentSeat);
    out += '|';
    out += s.Phase;
    out += "|m";
    Flag(out, s.MovedThisTurn);
    out += "|w";
    Number(out, s.WindX);
    out += ',';
    Number(out, s.WindZ);
    out += "|lap";
    Number(out, s.LapNo);
    out += ',';
    EnvText::AppendUnsigned(out, s.LapActedSeats);
    out += "|ids";
    Number(out, s.NextHazardId);
    out += ',';
    Number(out, s.NextChargeId);
    out += '\n';
}

void Teams(std::string& out, const BattleState& s) {
    if (s.Mode != MatchMode::Teams) {
        return;
    }
    out += "teams";
    if (s.TeamOf != nullptr) {
        for (const int32_t team : *s.TeamOf) {
            out += ' ';
            Number(out, team);
        }
    }
    out += " |cursor";
    if (s.TeamCursor.has_value()) {
        for (const int32_t seat : *s.TeamCursor) {
            out += ' ';
            Number(out, seat);
        }
    }
    out += '\n';
}

void Counts(std::string& out, const TankState::CountMap& counts) {
    for (const auto& [id, count] : counts) {
        if (count == 0 && StateHasher::IsEnvOnly(id)) {
            continue;
        }
        out += ' ';
        out += id;
        out += '=';
        Number(out, count);
    }
}

void Tank(std::string& out, const TankState& t) {
    out += "tank ";
    Number(out, t.Seat);
    out += ' ';
    Cell(out, t.Support);
    out += ' ';
    Number(out, t.Hp);
    out += ' ';
    Number(out, t.Fuel);
    out += ' ';
    Flag(out, t.Alive);
    out += ' ';
    Number(out, t.YawDeg);
    out += " e";
    Number(out, t.EliminatedAtVersion);
    Counts(out, t.Ammo);
    out += " |items";
    Counts(out, t.Items);
    out += " |turn ";
    Number(out, t.MoveBonus);
    out += ',';
    Number(out, t.FuelBonus);
    out += ',';
    Number(out, t.ItemUsesThisTurn);
    if (t.ShieldHp != 0) {
        out += " |shield ";
        Number(out, t.ShieldHp);
        out += ',';
        Number(out, t.ShieldSourceSeat);
    }
    if (t.BuriedSupport.has_value()) {
        out += " |buried ";
        Cell(out, *t.BuriedSupport);
    }
    out += '\n';
}

void Hazard(std::string& out, const HazardState& h) {
    out += "hazard ";
    Number(out, h.Id);
    out += ' ';
    if (h.Kind.has_value()) {
        out += *h.Kind;
    }
    out += ' ';
    Number(out, h.OwnerSeat);
    out += ' ';
    Cell(out, h.Cell);
    for (const int32_t value : {h.CreatedTurn, h.CyclesLeft, h.LastTickLap, h.TickDamage, h.BurnDamage}) {
        out += ' ';
        Number(out, value);
    }
    out += '\n';
}

void Charge(std::string& out, const PendingCharge& c) {
    out += "charge ";
    Number(out, c.Id);
    out += ' ';
    Number(out, c.OwnerSeat);
    out += ' ';
    Cell(out, c.HostCell);
    out += ' ';
    Number(out, c.PlantedTurn);
    out += ' ';
    Number(out, c.FuseTurn);
    out += ' ';
    Number(out, c.Radius);
    out += ',';
    Number(out, c.CellDamage);
    out += ',';
    Number(out, c.TankDamage);
    out += '\n';
}

/// The widest decimal form of a 32-bit number: "-2147483648".
constexpr size_t NumberMost = 11;

/// Writes the decimal form of a 32-bit number at the given place, which has room for NumberMost characters; returns
/// its end.
char* WriteNumber(char* at, int32_t value) {
    // Nearly every number of the terrain's lines (a coordinate, a layer, a durability) has one or two digits,
    // written here without the general conversion's loop and tables.
    if (value > -100 && value < 100) {
        if (value < 0) {
            *at++ = '-';
            value = -value;
        }
        if (value >= 10) {
            *at++ = static_cast<char>('0' + value / 10);
        }
        *at++ = static_cast<char>('0' + value % 10);
        return at;
    }
    return std::to_chars(at, at + NumberMost, value).ptr;
}

// The longest terrain line but for its material's name: five 32-bit numbers, four commas, ",#" before the object
// and the line feed.
constexpr size_t TerrainLineMost = 5 * NumberMost + 4 + 2 + 1;

/// One line for each cell, in CellKey order: "q,r,layer,material,durability", then ",#object" where the cell holds
/// an object.
///
/// The terrain is nearly all of the text, so its lines are written straight into the text's characters rather than
/// appended piece by piece: each append is a call into the string, which a web build with emscripten's own exceptions
/// makes through a JavaScript trampoline. The text is grown, rarely, to make room for the longest line ahead.
void Terrain(std::string& out, const TerrainGrid& terrain, std::vector<TerrainGrid::Entry>& cells) {
    // The cells themselves are sorted, so that each line needs no lookup of its cell.
    const TerrainGrid::Range entries = terrain.Cells();
    cells.assign(entries.begin(), entries.end());
    std::sort(cells.begin(), cells.end(),
              [](const TerrainGrid::Entry& a, const TerrainGrid::Entry& b) { return a.Key < b.Key; });
    size_t end = out.size();
    // Cells come in long runs of one material, whose name is looked up once for each run.
    MaterialId named;
    const std::string* name = nullptr;
    for (const auto& [key, cell] : cells) {
        if (name == nullptr || cell.MaterialId != named) {
            named = cell.MaterialId;
            name = &named.Name();
        }
        const std::string& material = *name;
        if (out.size() < end + TerrainLineMost + material.size()) {
            out.resize(std::max(out.capacity(), 2 * (end + TerrainLineMost + material.size())));
        }
        char* at = out.data() + end;
        at = WriteNumber(at, key.Q);
        *at++ = ',';
        at = WriteNumber(at, key.R);
        *at++ = ',';
        at = WriteNumber(at, key.Layer);
        *at++ = ',';
        at = std::copy(material.begin(), material.end(), at);
        *at++ = ',';
        at = WriteNumber(at, cell.Durability);
        if (cell.ObjectId != 0) {
            *at++ = ',';
            *at++ = '#';
            at = WriteNumber(at, cell.ObjectId);
        }
        *at++ = '\n';
        end = static_cast<size_t>(at - out.data());
    }
    out.resize(end);
}

/// Writes the canonical text after what out holds; cells is the memory the terrain's cells are sorted in.
void Write(std::string& out, std::vector<TerrainGrid::Entry>& cells, const BattleState& s) {
    out.reserve(out.size() + FixedReserve + static_cast<size_t>(s.Terrain.Count()) * TerrainLineReserve);
    Header(out, s);
    Teams(out, s);
    for (const TankState& tank : s.Tanks) {
        Tank(out, tank);
    }
    for (const std::shared_ptr<HazardState>& hazard : s.Hazards) {
        Hazard(out, *hazard);
    }
    for (const std::shared_ptr<PendingCharge>& charge : s.Charges) {
        Charge(out, *charge);
    }
    Terrain(out, s.Terrain, cells);
    if (s.Env != nullptr && !s.Env->IsPristine()) {
        s.Env->AppendHash(out);
    }
}

/// A state's text is written for every accepted command, a whole terrain long: each thread writes its hashes in
/// the same memory.
struct HashBuffers {
    std::string Text;
    std::vector<TerrainGrid::Entry> Cells;
};

HashBuffers& Buffers() {
    thread_local HashBuffers buffers;
    return buffers;
}

}  // namespace

std::string StateHasher::CanonicalText(const BattleState& s) {
    std::string out;
    std::vector<TerrainGrid::Entry> cells;
    Write(out, cells, s);
    return out;
}

std::string StateHasher::Compute(const BattleState& s) {
    HashBuffers& buffers = Buffers();
    std::string& text = buffers.Text;
    text.clear();
    Write(text, buffers.Cells, s);
    // Ids and kinds read from JSON may hold lone surrogates; their UTF-8 bytes are U+FFFD.
    if (!Utf16::IsWellFormed(text)) {
        const std::string wellFormed = Utf16::ToWellFormed(text);
        return CanonicalMap::Sha256Hex(
            std::span(reinterpret_cast<const uint8_t*>(wellFormed.data()), wellFormed.size()));
    }
    return CanonicalMap::Sha256Hex(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool StateHasher::IsEnvOnly(std::string_view id) {
    return id == "tidebomb" || id == "stormrod" || WeaponIdsV3::IsV3(id);
}

std::string StateHash::Compute(const BattleState& s) {
    return StateHasher::Compute(s);
}

}  // namespace tarvik
