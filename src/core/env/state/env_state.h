#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/env/fire/fire_timing.h"
#include "core/env/forecast/forecast_item.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/state/env_toggles.h"
#include "core/env/state/sky.h"
#include "core/env/state/status_entry.h"
#include "core/env/state/weather_mode.h"
#include "core/hex/cell_key.h"
#include "core/rules/disaster_balance.h"
#include "core/terrain/fire_grid.h"
#include "core/terrain/object_table.h"
#include "core/terrain/overlay_grid.h"

namespace tarvik {

struct MapEnvironment;
struct MapWaterSource;

namespace EnvQuery {
/// The sea mask of one terrain grid at one sea level, kept in EnvState::MaskCache.
struct MaskEntry;
}  // namespace EnvQuery

/// The environment part of a battle state: weather mode and allowed hazards, the sky and its forecast, the sea
/// and its flood, wetness, wind caps, announced hazards, the overlay, fire and object grids, the map's environment
/// and water sources, and the later-generation extras (erosion, local weather, timed fires, tank statuses,
/// remembered enemy positions, the disaster balance).
///
/// Plain data: the rules read and write the fields directly. Move-only; copies go through Clone. Its text form is
/// a contract with the server, byte for byte.
class EnvState {
public:
    /// SeaLevel, SeaBase and SeaTarget of a map without a sea.
    static constexpr int32_t NoSea = std::numeric_limits<int32_t>::min();

    using StatusMap = std::map<std::string, StatusEntry, std::less<>>;

    // --- later-generation part: V3Pristine, ResetV3, CloneV3Into and the V3 text cover exactly these ---
    /// Consecutive dry world phases; 0 again when it rains.
    int32_t DryStreak = 0;
    /// Accumulated erosion by ColumnKey, in signed key order.
    std::map<int64_t, int32_t> Erosion;
    /// Local weather in creation order.
    std::vector<std::shared_ptr<LocalWeather>> Local;
    int32_t NextLocalId = 1;
    /// The battle's own copy; none when the ruleset has none.
    std::optional<tarvik::DisasterBalance> DisasterBalance;
    /// With a disaster balance: the turn number at which a disaster sky ends.
    int32_t SkyExpiresTurn = 0;
    /// With a disaster balance: the turn number at which a flood ends.
    int32_t FloodExpiresTurn = 0;
    /// Start and expiry of timed fires, in CellKey order.
    std::map<CellKey, FireTiming> FireTimes;
    /// Per seat, per status id (bytewise order).
    std::map<int32_t, StatusMap> Status;
    /// Per blinded viewer seat, the support cell it last saw of each other seat.
    std::map<int32_t, std::map<int32_t, CellKey>> Seen;

    // --- the rest ---
    WeatherMode Mode = WeatherMode::Off;
    EnvToggles Toggles = EnvToggles::All;
    bool SuddenDeathFlood = false;
    /// The ruleset's wind maximum.
    int32_t BaseWindMax = 0;
    /// World phases run so far.
    int32_t PhaseNo = 0;
    tarvik::Sky Sky = tarvik::Sky::Clear;
    /// World phases the current sky still lasts.
    int32_t SkyPhasesLeft = 0;
    /// The next three skies, nearest first.
    std::array<tarvik::Sky, 3> Forecast{tarvik::Sky::Clear, tarvik::Sky::Clear, tarvik::Sky::Clear};
    /// Per forecast slot the windstorm direction 0 to 5; -1 none; -2 still to be rolled.
    std::array<int32_t, 3> ForecastBias{-1, -1, -1};
    /// The hidden sky after the forecast, and how long it lasts.
    tarvik::Sky TailSky = tarvik::Sky::Clear;
    int32_t TailLeft = 0;
    /// Announced hazards the next world phase acts on, in announcement order.
    std::vector<std::shared_ptr<ForecastItem>> Pending;
    /// Wetness 0 to 3 of exposed ground.
    int32_t WetLevel = 0;
    /// World phases since the ground was last wetted.
    int32_t DryPhases = 0;
    /// Highest layer the sea covers.
    int32_t SeaLevel = NoSea;
    /// The map's sea level at rest.
    int32_t SeaBase = NoSea;
    /// The level a rising flood heads for.
    int32_t SeaTarget = NoSea;
    /// 0: no flood; 1 and above: its stages.
    int32_t FloodStage = 0;
    int32_t FloodHold = 0;
    int32_t FloodMax = 0;
    bool SuddenDeathActive = false;
    /// The current wind cap.
    int32_t WindMaxNow = 0;
    /// Windstorm direction 0 to 5 while one blows, else -1.
    int32_t WindBiasDir = -1;
    /// Bit n: seat n stood inside a strike zone when the last world-phase strike began.
    uint64_t LastStrikeSeats = 0;
    int32_t BigEventsUsed = 0;
    /// Forecast steps before the next big event may roll.
    int32_t Cooldown = 0;
    /// Counter of the weather random stream, where the next forecast step continues.
    uint64_t WeatherCounter = 0;
    /// Rain pours carried over to the next phase.
    int32_t PendingRain = 0;
    /// The id the next map object placed in battle takes.
    int32_t NextObjectId = 1;
    /// Per water source of Sources, the amount poured so far.
    std::vector<int32_t> SourcePoured;
    OverlayGrid Overlay;
    FireGrid Fire;
    ObjectTable Objects;
    /// The map's environment description; shared read-only by every copy, none for a map without one.
    std::shared_ptr<const MapEnvironment> MapEnv;
    /// The map's water sources; shared read-only by every copy, never null.
    std::shared_ptr<const std::vector<MapWaterSource>> Sources;
    /// The sea mask of the last terrain grid asked about. Copies share it; asking about another grid (told apart
    /// by its serial) replaces this state's entry only. Written by queries of a const state, hence mutable: one
    /// state must not be queried from two threads at once.
    mutable std::shared_ptr<const EnvQuery::MaskEntry> MaskCache;

    /// The constructor defaults above; empty grids and no sources.
    EnvState();
    EnvState(EnvState&&) noexcept;
    EnvState& operator=(EnvState&&) noexcept;
    EnvState(const EnvState&) = delete;
    EnvState& operator=(const EnvState&) = delete;
    ~EnvState();

    /// Every bit of mask is allowed (so On(None) is true).
    [[nodiscard]] bool On(EnvToggles mask) const { return HasToggle(Toggles, mask); }
    [[nodiscard]] bool HasSea() const { return SeaLevel != NoSea; }
    /// The column's erosion, 0 when it has none.
    [[nodiscard]] int32_t ErosionAt(int32_t q, int32_t r) const;

    /// (q << 32) | uint32(r): sorts columns by q, and within one q puts r = 0, 1, ... before the negative r.
    [[nodiscard]] static constexpr int64_t ColumnKey(int32_t q, int32_t r) {
        return static_cast<int64_t>((static_cast<uint64_t>(static_cast<uint32_t>(q)) << 32) |
                                    static_cast<uint64_t>(static_cast<uint32_t>(r)));
    }
    [[nodiscard]] static constexpr int32_t ColumnQ(int64_t key) { return static_cast<int32_t>(key >> 32); }
    [[nodiscard]] static constexpr int32_t ColumnR(int64_t key) {
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(key)));
    }

    /// Nothing has happened in this environment yet; the state hash leaves it out while this holds.
    [[nodiscard]] bool IsPristine() const;
    /// The later-generation part is as constructed (the two expiry turns play no part).
    [[nodiscard]] bool V3Pristine() const;

    /// A copy in which everything the rules change is new; MapEnv, Sources and MaskCache are shared.
    [[nodiscard]] EnvState Clone() const;
    /// Gives target its own copies of this state's later-generation collections and disaster balance.
    void CloneV3Into(EnvState& target) const;
    /// The later-generation part back to its constructor values; nothing else changes.
    void ResetV3();

    // --- text form and hash ---
    /// The scalar text: "mode=... tg=... ..." tokens separated by single spaces. Without includeHidden the forecast
    /// tail and the weather counter, which a peer must not see, are left out.
    [[nodiscard]] std::string Write(bool includeHidden) const;
    /// Write(true): the full text, for stored states.
    [[nodiscard]] std::string Serialize() const { return Write(true); }
    /// Write(false): the public text of resolved actions and public states.
    [[nodiscard]] std::string SerializePublic() const { return Write(false); }
    /// Reads either text form into this state. First empties Pending and the later-generation part; a key the text
    /// lacks keeps its value (so a public text keeps the hidden fields); the grids are not touched. Throws
    /// FormatError for a bad number, a short value list, or a mode or sky outside its enumeration; what was read
    /// before the failure stays.
    void Deserialize(std::string_view text);
    /// Appends the hash lines, each ended by "\n": "env " + the public text, then the overlay cells, burning cells
    /// and objects.
    void AppendHash(std::string& text) const;

    /// The ten keys of the later-generation part.
    [[nodiscard]] static bool IsV3Key(std::string_view key);
    /// Comma-separated decimal integers; empty text gives an empty list; a number outside 32 bits reads as 0.
    /// Throws FormatError for anything that is not a 64-bit decimal.
    [[nodiscard]] static std::vector<int32_t> Ints(std::string_view value);
    /// A 32-bit decimal with optional sign; throws FormatError otherwise.
    [[nodiscard]] static int32_t ParseInt(std::string_view text);
    /// Applies one later-generation token.
    void ReadV3(std::string_view key, std::string_view value);

private:
    /// Appends the Write text to text, which may already hold other lines.
    void WriteTo(std::string& text, bool includeHidden) const;
};

}  // namespace tarvik
