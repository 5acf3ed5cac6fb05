/*
 * Shortens the tail of an event queue in two passes: the first limits each subsystem and drops its
 * later events, the second drops from the back until the total fits. What was dropped is counted
 * by kind in one summary event at the end. Kinds missing from the table are kept, so the tail can
 * stay longer than maxTotal.
 */
#include "core/env/world_phase/world_event_cap.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/contracts/effect_event.h"
#include "core/contracts/effect_kinds.h"

namespace tarvik::WorldEventCap {
namespace {

struct KindGroup {
    std::string_view Kind;
    std::string_view Subsystem;
};

// A kind listed here becomes trimmable. The views point at string literals, so those handed out by
// Subsystem stay valid.
constexpr std::array<KindGroup, 17> Groups{{
    {"CellAdded", "terrain"},
    {"CellDamaged", "terrain"},
    {"CellMoved", "terrain"},
    {"CellRemoved", "terrain"},
    {"CellTransformed", "terrain"},
    {"GranularMoved", "terrain"},
    {"WaterPoured", "water"},
    {"WaterSpilled", "water"},
    {"StreamFormed", "water"},
    {"StreamDried", "water"},
    {"CellEroded", "water"},
    {"FireIgnited", "fire"},
    {"CellBurnedOut", "fire"},
    {"FireExtinguished", "fire"},
    {"EmberCast", "fire"},
    {"FoliageDestroyed", "foliage"},
    {"LightningChained", "conduction"},
}};

std::optional<std::string_view> SubsystemOf(const EffectEvent& event) {
    return event.Kind.has_value() ? Subsystem(*event.Kind) : std::nullopt;
}

}  // namespace

std::optional<std::string_view> Subsystem(std::string_view kind) {
    for (const KindGroup& group : Groups) {
        if (group.Kind == kind) {
            return group.Subsystem;
        }
    }
    return std::nullopt;
}

int32_t Apply(std::deque<EffectEvent>& events, int32_t start, int32_t maxPerSubsystem, int32_t maxTotal,
              int32_t summaryTick) {
    if (start < 0 || static_cast<size_t>(start) >= events.size()) {
        return 0;
    }
    const auto begin = static_cast<size_t>(start);
    const size_t n = events.size() - begin;
    std::vector<bool> dropped(n, false);
    std::vector<std::optional<std::string_view>> subsystems(n);
    int64_t droppedCount = 0;
    std::map<std::string_view, int64_t> perSubsystem;
    for (size_t i = 0; i < n; ++i) {
        subsystems[i] = SubsystemOf(events[begin + i]);
        if (!subsystems[i].has_value()) {
            continue;
        }
        // The count includes the current event: with a limit of 2, the third water event is the
        // first to be dropped.
        const int64_t count = ++perSubsystem[*subsystems[i]];
        if (count > maxPerSubsystem) {
            dropped[i] = true;
            ++droppedCount;
        }
    }
    // One place is reserved for the summary: ten trimmable events with maxTotal 10 lose one, and
    // nine plus the summary make ten.
    const int64_t target = std::max<int64_t>(0, int64_t{maxTotal} - 1);
    // Walks backwards, so the latest events go first, and passes over those already dropped or not
    // trimmable.
    for (size_t i = n; i-- > 0 && static_cast<int64_t>(n) - droppedCount > target;) {
        if (!dropped[i] && subsystems[i].has_value()) {
            dropped[i] = true;
            ++droppedCount;
        }
    }
    if (droppedCount == 0) {
        return 0;
    }
    // The sorted map gives the detail a fixed order by kind, such as CellMoved:3,FireIgnited:1.
    std::map<std::string, int64_t, std::less<>> byKind;
    for (size_t i = 0; i < n; ++i) {
        if (dropped[i]) {
            ++byKind[events[begin + i].Kind.value_or(std::string())];
        }
    }
    std::string detail;
    for (const auto& [kind, count] : byKind) {
        if (!detail.empty()) {
            detail += ',';
        }
        detail += kind;
        detail += ':';
        detail += std::to_string(count);
    }
    EffectEvent summary;
    summary.Kind = std::string(EffectKinds::EventsTrimmed);
    summary.Tick = summaryTick;
    summary.Amount = static_cast<int32_t>(droppedCount);
    summary.Detail = std::move(detail);
    // Must be read before the loop below moves the events out.
    summary.Stage = events[begin].Stage;
    std::deque<EffectEvent> kept;
    for (size_t i = 0; i < n; ++i) {
        if (!dropped[i]) {
            kept.push_back(std::move(events[begin + i]));
        }
    }
    // Events before start stay untouched; the kept ones return in their old order.
    events.erase(events.begin() + start, events.end());
    for (EffectEvent& event : kept) {
        events.push_back(std::move(event));
    }
    events.push_back(std::move(summary));
    return static_cast<int32_t>(droppedCount);
}

}  // namespace tarvik::WorldEventCap
