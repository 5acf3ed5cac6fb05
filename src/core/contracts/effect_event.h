#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/hex/cell_key.h"

namespace tarvik {

/// The stage an event belongs to. Events of the command itself carry no stage; "action" only names that stage.
namespace EffectStages {
inline constexpr std::string_view Action = "action";
inline constexpr std::string_view World = "world";
}  // namespace EffectStages

/// One presented effect of a resolved action. What each field means depends on the kind (EffectKinds).
struct EffectEvent {
    /// One of the EffectKinds names.
    std::optional<std::string> Kind;
    /// Time on the action's tick clock; events at the start of the action have tick 0.
    int32_t Tick = 0;
    /// The projectile that caused the event; -1 for none.
    int32_t ProjectileId = -1;
    /// The seat the event is about; -1 for none.
    int32_t Seat = -1;
    /// The main cell of the event.
    std::optional<CellKey> Cell;
    /// The destination of a movement or the far end of a segment.
    std::optional<CellKey> ToCell;
    /// 0 when the kind gives it no meaning.
    int32_t Amount = 0;
    std::optional<std::string> Detail;
    /// The aim of a "Fired" shot in tenths of a degree, for rebuilding its flight.
    std::optional<int32_t> AimYaw10;
    std::optional<int32_t> AimPitch10;
    /// The seat credited with the event when that is not the commanding seat; -1 for world events (no seat).
    std::optional<int32_t> SourceSeat;
    /// None for events of the command itself; "world" for events of the world phase.
    std::optional<std::string> Stage;

    /// "Kind@Tick pProjectile sSeat Cell->ToCell Amount Detail", for debugging only.
    [[nodiscard]] std::string ToString() const;
};

}  // namespace tarvik
