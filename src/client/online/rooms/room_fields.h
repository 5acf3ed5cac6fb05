/*
 * Reads numbers from JSON views, with a fallback supplied by the caller.
 */
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "client/net/json_view.h"
#include "core/json/json_value.h"

// Temporary bridge until the shared wire readers are merged; replaced by WireJson.
namespace tarvik::RoomFields {

// Keeps only the low 32 bits, so 4294967301 reads as 5; an out-of-range number does not select the
// fallback.
[[nodiscard]] inline int Int(const JsonView& view, int fallback) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(view.Long(fallback))));
}

// Accepts either numeric representation, so 3 and 3.0 both give 3.0; a missing or non-numeric
// value gives the fallback.
[[nodiscard]] inline double Num(const JsonView& view, double fallback) {
    const JsonValue* raw = view.Raw();
    if (raw == nullptr) {
        return fallback;
    }
    if (const double* d = raw->AsDouble()) {
        return *d;
    }
    if (const int64_t* i = raw->AsInteger()) {
        return static_cast<double>(*i);
    }
    return fallback;
}

[[nodiscard]] inline std::optional<std::chrono::sys_time<std::chrono::milliseconds>> Time(const JsonView&) {
    return std::nullopt;
}

}  // namespace tarvik::RoomFields
