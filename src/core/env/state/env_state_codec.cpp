/*
 * Turns the environment into its text form, reads that form back and builds the lines for the
 * state hash. WriteTo produces the tokens for the stored text, the public text and the hash alike,
 * so a change there reaches all three. Deserialize splits the text at spaces and passes
 * later-generation keys on to ReadV3. Multi-number values are read by position, so writer and
 * reader must keep the same order and change together.
 */
#include <cstddef>
#include <limits>

#include "core/contracts/errors.h"
#include "core/env/state/env_state.h"
#include "core/env/state/env_text.h"
#include "core/terrain/map_object.h"

namespace tarvik {
namespace {

// Has to grow with WeatherMode and EnvNames::ModeNames: CheckedMode accepts 0 up to one below this
// number.
constexpr int32_t ModeCount = 4;

/// Tokens are appended to a text that may already hold other lines (the hash text): the first token of this text
/// is the one written at its start position.
class TokenWriter {
public:
    explicit TokenWriter(std::string& out) : Out(out), _start(out.size()) {}

    void Key(std::string_view key) {
        // An unchanged length means no token has been written yet. When AppendHash starts on an
        // empty text, "env " makes the start 4, so "mode=" follows without a second space.
        if (Out.size() != _start) {
            Out += ' ';
        }
        Out += key;
        Out += '=';
    }

    std::string& Out;

private:
    size_t _start;
};

void Number(std::string& out, int64_t value) {
    EnvText::Append(out, value);
}

// Joins with commas, the form that Ints splits again: 3 and 2 give "3,2".
void List(std::string& out, std::initializer_list<int64_t> values) {
    bool first = true;
    for (const int64_t value : values) {
        if (!first) {
            out += ',';
        }
        first = false;
        Number(out, value);
    }
}

// Joins with colons, which leaves the comma free to separate whole entries, as the erosion token
// needs.
void Fields(std::string& out, std::initializer_list<int64_t> values) {
    bool first = true;
    for (const int64_t value : values) {
        if (!first) {
            out += ':';
        }
        first = false;
        Number(out, value);
    }
}

int64_t Sky64(Sky sky) {
    return static_cast<int64_t>(sky);
}

/// The value list of a key must hold at least count numbers.
void Need(const std::vector<int32_t>& values, size_t count, std::string_view key) {
    // Only a short list is refused. "wet=2" throws, while "wet=2,1,9" passes and its third number
    // is ignored.
    if (values.size() < count) {
        throw FormatError("Environment value '" + std::string(key) + "' needs " + std::to_string(count) +
                          (count == 1 ? " number" : " numbers"));
    }
}

/// Modes and skies index tables later on, so a value outside the enumeration is refused here.
WeatherMode CheckedMode(int32_t value) {
    if (value < 0 || value >= ModeCount) {
        throw FormatError("Environment mode out of range: " + std::to_string(value));
    }
    return static_cast<WeatherMode>(value);
}

Sky CheckedSky(int32_t value) {
    if (value < 0 || value >= SkyCount) {
        throw FormatError("Environment sky out of range: " + std::to_string(value));
    }
    return static_cast<Sky>(value);
}

}  // namespace

std::string EnvState::Write(bool includeHidden) const {
    std::string out;
    // A rough estimate that saves reallocations; a longer text simply makes the string grow.
    out.reserve(256 + Pending.size() * 32 + Local.size() * 48 + FireTimes.size() * 24);
    WriteTo(out, includeHidden);
    return out;
}

// Tokens up to "src" are written even at their default values, apart from the two hidden ones.
// Those after it appear only when there is something to store, so a state without pending hazards
// and later-generation data keeps the shorter text.
void EnvState::WriteTo(std::string& text, bool includeHidden) const {
    // Key writes the separator, the name and the equals sign, and the value is then appended to
    // the same string through out. Each Key call therefore needs its value written before the next
    // call.
    TokenWriter tokens(text);
    std::string& out = tokens.Out;
    tokens.Key("mode");
    Number(out, static_cast<int64_t>(Mode));
    tokens.Key("tg");
    Number(out, static_cast<int64_t>(Toggles));
    tokens.Key("sd");
    Number(out, SuddenDeathFlood ? 1 : 0);
    tokens.Key("bw");
    Number(out, BaseWindMax);
    tokens.Key("ph");
    Number(out, PhaseNo);
    tokens.Key("sky");
    Number(out, Sky64(Sky));
    tokens.Key("left");
    Number(out, SkyPhasesLeft);
    tokens.Key("q");
    List(out, {Sky64(Forecast[0]), Sky64(Forecast[1]), Sky64(Forecast[2])});
    tokens.Key("qb");
    List(out, {ForecastBias[0], ForecastBias[1], ForecastBias[2]});
    if (includeHidden) {
        tokens.Key("tail");
        List(out, {Sky64(TailSky), TailLeft});
    }
    tokens.Key("wet");
    List(out, {WetLevel, DryPhases});
    tokens.Key("sea");
    // Deserialize reads these seven by position. NoSea goes out as -2147483648, the lowest number
    // Ints still accepts, so a map without a sea reads back as one.
    List(out, {SeaLevel, SeaBase, SeaTarget, FloodStage, FloodHold, FloodMax, SuddenDeathActive ? 1 : 0});
    tokens.Key("wind");
    List(out, {WindMaxNow, WindBiasDir});
    tokens.Key("ls");
    EnvText::AppendUnsigned(out, LastStrikeSeats);
    tokens.Key("big");
    List(out, {BigEventsUsed, Cooldown});
    if (includeHidden) {
        tokens.Key("rc");
        EnvText::AppendUnsigned(out, WeatherCounter);
    }
    tokens.Key("rain");
    Number(out, PendingRain);
    tokens.Key("oid");
    Number(out, NextObjectId);
    // The key is written even when there are no sources; "src=" reads back as an empty list.
    tokens.Key("src");
    for (size_t i = 0; i < SourcePoured.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        Number(out, SourcePoured[i]);
    }
    // One token per hazard, in announcement order, which the reader restores by appending them in
    // turn.
    for (const std::shared_ptr<ForecastItem>& item : Pending) {
        tokens.Key("p");
        item->AppendTo(out);
    }
    if (DisasterBalance.has_value()) {
        tokens.Key("bal");
        out += DisasterBalance->ToString();
    }
    // An end turn of 0 means none is set. The token is then left out, and ResetV3 puts the 0 back
    // before a text is read.
    if (SkyExpiresTurn > 0) {
        tokens.Key("skyend");
        Number(out, SkyExpiresTurn);
    }
    if (FloodExpiresTurn > 0) {
        tokens.Key("floodend");
        Number(out, FloodExpiresTurn);
    }
    // The map is sorted by cell, which fixes the token order. A fire at (2, -1, 3) that started in
    // turn 5 and expires in turn 8 gives "ft=2:-1:3:5:8".
    for (const auto& [cell, timing] : FireTimes) {
        tokens.Key("ft");
        Fields(out, {cell.Q, cell.R, cell.Layer, timing.StartedTurn, timing.ExpiresTurn});
    }
    // Left out at 0, as "lid" below is at 1; ResetV3 restores both values before reading.
    if (DryStreak != 0) {
        tokens.Key("dry");
        Number(out, DryStreak);
    }
    // The whole map goes into one token: amount 3 at column (1, -2) and amount 1 at column (2, 0)
    // give "ero=1:-2:3,2:0:1".
    if (!Erosion.empty()) {
        tokens.Key("ero");
        bool first = true;
        for (const auto& [column, amount] : Erosion) {
            if (!first) {
                out += ',';
            }
            first = false;
            Fields(out, {ColumnQ(column), ColumnR(column), amount});
        }
    }
    for (const std::shared_ptr<LocalWeather>& weather : Local) {
        tokens.Key("lw");
        weather->AppendTo(out);
    }
    if (NextLocalId != 1) {
        tokens.Key("lid");
        Number(out, NextLocalId);
    }
    // Seats and ids come out in sorted order. A seat whose inner map is empty writes no token and
    // so does not come back on reading.
    for (const auto& [seat, statuses] : Status) {
        for (const auto& [id, entry] : statuses) {
            tokens.Key("st");
            Number(out, seat);
            out += ':';
            // The id is written as it stands, so it must contain neither a space, which ends the
            // token, nor a colon, which would change the number of parts ReadV3 counts.
            out += id;
            out += ':';
            Fields(out, {entry.Turns, entry.AppliedTurn});
        }
    }
    for (const auto& [viewer, seen] : Seen) {
        for (const auto& [seat, cell] : seen) {
            tokens.Key("gh");
            Fields(out, {viewer, seat, cell.Q, cell.R, cell.Layer});
        }
    }
}

void EnvState::Deserialize(std::string_view text) {
    // Tokens for hazards and local weather are appended one by one, so old entries must go first
    // or they would mix with the new ones.
    Pending.clear();
    ResetV3();
    for (const std::string_view piece : EnvText::Split(text, ' ')) {
        const size_t equals = piece.find('=');
        // A piece without an equals sign, an empty one included, or without a key is skipped. The
        // first equals sign is the one that divides, so a value may contain more of them.
        if (equals == std::string_view::npos || equals == 0) {
            continue;
        }
        const std::string_view key = piece.substr(0, equals);
        const std::string_view value = piece.substr(equals + 1);
        // This key and the later-generation ones are taken out before Ints runs, because their
        // values need not be comma lists of integers and Ints throws for anything else.
        if (key == "p") {
            Pending.push_back(std::make_shared<ForecastItem>(ForecastItem::Parse(value)));
            continue;
        }
        if (IsV3Key(key)) {
            ReadV3(key, value);
            continue;
        }
        // An unknown key passes through here too, so it is ignored only when its value reads as
        // integers: "x=1" is skipped, "x=a" throws.
        const std::vector<int32_t> v = Ints(value);
        if (key == "mode") {
            Need(v, 1, key);
            Mode = CheckedMode(v[0]);
        } else if (key == "tg") {
            Need(v, 1, key);
            Toggles = static_cast<EnvToggles>(v[0]);
        } else if (key == "sd") {
            Need(v, 1, key);
            SuddenDeathFlood = v[0] != 0;
        } else if (key == "bw") {
            Need(v, 1, key);
            BaseWindMax = v[0];
        } else if (key == "ph") {
            Need(v, 1, key);
            PhaseNo = v[0];
        } else if (key == "sky") {
            Need(v, 1, key);
            Sky = CheckedSky(v[0]);
        } else if (key == "left") {
            Need(v, 1, key);
            SkyPhasesLeft = v[0];
        } else if (key == "rain") {
            Need(v, 1, key);
            PendingRain = v[0];
        } else if (key == "oid") {
            Need(v, 1, key);
            NextObjectId = v[0];
        } else if (key == "q") {
            Need(v, 3, key);
            // Each slot is stored as soon as it is checked, so a bad third sky throws after the
            // first two slots have changed.
            for (size_t i = 0; i < Forecast.size(); ++i) {
                Forecast[i] = CheckedSky(v[i]);
            }
        } else if (key == "qb") {
            Need(v, 3, key);
            for (size_t i = 0; i < ForecastBias.size(); ++i) {
                ForecastBias[i] = v[i];
            }
        } else if (key == "tail") {
            Need(v, 2, key);
            TailSky = CheckedSky(v[0]);
            TailLeft = v[1];
        } else if (key == "wet") {
            Need(v, 2, key);
            WetLevel = v[0];
            DryPhases = v[1];
        } else if (key == "wind") {
            Need(v, 2, key);
            WindMaxNow = v[0];
            WindBiasDir = v[1];
        } else if (key == "big") {
            Need(v, 2, key);
            BigEventsUsed = v[0];
            Cooldown = v[1];
        } else if (key == "sea") {
            Need(v, 7, key);
            SeaLevel = v[0];
            SeaBase = v[1];
            SeaTarget = v[2];
            FloodStage = v[3];
            FloodHold = v[4];
            FloodMax = v[5];
            SuddenDeathActive = v[6] != 0;
        } else if (key == "ls") {
            LastStrikeSeats = EnvText::ParseULong(value);
        } else if (key == "rc") {
            WeatherCounter = EnvText::ParseULong(value);
        } else if (key == "src") {
            // No fixed count is demanded, since it depends on the map and may be 0. The numbers
            // belong to Sources by position.
            SourcePoured = v;
        }
    }
}

// A repeated "lw" adds another entry, while for the other keys a later value replaces an earlier
// one for the same field or map key. Entries with the wrong number of parts are dropped silently,
// but a bad number in an entry of the right size throws.
void EnvState::ReadV3(std::string_view key, std::string_view value) {
    if (key == "lid") {
        NextLocalId = ParseInt(value);
    } else if (key == "skyend") {
        SkyExpiresTurn = ParseInt(value);
    } else if (key == "floodend") {
        FloodExpiresTurn = ParseInt(value);
    } else if (key == "dry") {
        DryStreak = ParseInt(value);
    } else if (key == "bal") {
        DisasterBalance = tarvik::DisasterBalance::Parse(value);
    } else if (key == "lw") {
        Local.push_back(std::make_shared<LocalWeather>(LocalWeather::Parse(value)));
    } else if (key == "ft") {
        const std::vector<std::string_view> parts = EnvText::Split(value, ':');
        if (parts.size() == 5) {
            const CellKey cell(ParseInt(parts[0]), ParseInt(parts[1]), ParseInt(parts[2]));
            FireTimes[cell] = FireTiming(ParseInt(parts[3]), ParseInt(parts[4]));
        }
    } else if (key == "st") {
        const std::vector<std::string_view> parts = EnvText::Split(value, ':');
        if (parts.size() == 4) {
            // All numbers are parsed before Status is touched, so a bad one leaves no empty seat
            // entry behind.
            const int32_t seat = ParseInt(parts[0]);
            const StatusEntry entry(ParseInt(parts[2]), ParseInt(parts[3]));
            Status[seat].insert_or_assign(std::string(parts[1]), entry);
        }
    } else if (key == "gh") {
        const std::vector<std::string_view> parts = EnvText::Split(value, ':');
        if (parts.size() == 5) {
            const int32_t viewer = ParseInt(parts[0]);
            const int32_t seat = ParseInt(parts[1]);
            const CellKey cell(ParseInt(parts[2]), ParseInt(parts[3]), ParseInt(parts[4]));
            Seen[viewer].insert_or_assign(seat, cell);
        }
    } else if (key == "ero") {
        // Entries are split at commas first and then at colons. "1:-2:3,2:0" sets column (1, -2)
        // to 3 and skips the second entry, which has only two parts.
        for (const std::string_view entry : EnvText::Split(value, ',')) {
            const std::vector<std::string_view> parts = EnvText::Split(entry, ':');
            if (parts.size() == 3) {
                const int64_t column = ColumnKey(ParseInt(parts[0]), ParseInt(parts[1]));
                Erosion.insert_or_assign(column, ParseInt(parts[2]));
            }
        }
    }
}

void EnvState::AppendHash(std::string& text) const {
    text += "env ";
    // The public form is used, so states that differ only in the forecast tail or the weather
    // counter give the same lines, and a peer that lacks those values can still compare hashes.
    WriteTo(text, false);
    text += '\n';
    // Sorted keys make the lines independent of the order in which cells were added.
    for (const CellKey& key : Overlay.SortedKeys()) {
        // The key comes from the grid itself, so the lookup finds a cell to dereference.
        const OverlayCell cell = *Overlay.TryGet(key);
        text += "ovl ";
        List(text, {key.Q, key.R, key.Layer, static_cast<int64_t>(cell.Kind), cell.Hp, cell.ObjectId});
        text += '\n';
    }
    for (const CellKey& key : Fire.SortedKeys()) {
        const FireCell fire = *Fire.TryGet(key);
        text += "fire ";
        List(text, {key.Q, key.R, key.Layer, static_cast<int64_t>(fire.Kind), fire.BurnLeft, fire.OwnerSeat});
        text += '\n';
    }
    // The order in which All returns the objects becomes part of the hash text.
    for (const MapObject* object : Objects.All()) {
        text += "obj ";
        Number(text, object->Id);
        text += ' ';
        text += object->Type;
        text += ' ';
        text += object->Base.ToString();
        text += ' ';
        Number(text, object->Height);
        text += ' ';
        text += object->State;
        text += '\n';
    }
}

bool EnvState::IsV3Key(std::string_view key) {
    // This list must agree with the branches of ReadV3. A key missing here would go to Ints
    // instead, and one that ReadV3 lacks would be dropped without an error.
    for (const std::string_view v3 : {"dry", "ero", "lw", "lid", "st", "gh", "bal", "skyend", "floodend", "ft"}) {
        if (key == v3) {
            return true;
        }
    }
    return false;
}

std::vector<int32_t> EnvState::Ints(std::string_view value) {
    std::vector<int32_t> values;
    if (value.empty()) {
        return values;
    }
    for (const std::string_view part : EnvText::Split(value, ',')) {
        const int64_t number = EnvText::ParseLong(part);
        // A number that does not fit becomes 0 instead of being left out, so those after it keep
        // their positions: "5,3000000000,-2" gives 5, 0 and -2.
        const bool fits =
            number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max();
        values.push_back(fits ? static_cast<int32_t>(number) : 0);
    }
    return values;
}

// Stricter than Ints: a number outside 32 bits throws here and is not turned into 0.
int32_t EnvState::ParseInt(std::string_view text) {
    return EnvText::ParseInt(text);
}

}  // namespace tarvik
