#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string_view>

namespace tarvik {

struct EffectEvent;

/// Trims the events of one world phase to what playback can show; the trimmed changes have happened all the same.
namespace WorldEventCap {

/// "terrain", "water", "fire", "foliage" or "conduction" for a kind that may be trimmed; none for any other.
[[nodiscard]] std::optional<std::string_view> Subsystem(std::string_view kind);
/// Keeps the first maxPerSubsystem events of each subsystem and at most maxTotal events in all from start on,
/// replacing what it drops by one "EventsTrimmed" summary at summaryTick. Returns the number dropped.
int32_t Apply(std::deque<EffectEvent>& events, int32_t start, int32_t maxPerSubsystem, int32_t maxTotal,
              int32_t summaryTick);

}  // namespace WorldEventCap
}  // namespace tarvik
