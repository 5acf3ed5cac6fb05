/*
 * Formats an effect event as one line of text, with absent kind, cells and detail left blank.
 */
#include "core/contracts/effect_event.h"

#include <fmt/format.h>

namespace tarvik {
namespace {

std::string CellText(const std::optional<CellKey>& cell) {
    return cell.has_value() ? cell->ToString() : "";
}

}  // namespace

std::string EffectEvent::ToString() const {
    // Aim, SourceSeat and Stage are not printed. A default event gives "@0 p-1 s-1 -> 0 " with a
    // trailing space.
    return fmt::format("{}@{} p{} s{} {}->{} {} {}", Kind.value_or(""), Tick, ProjectileId, Seat, CellText(Cell),
                       CellText(ToCell), Amount, Detail.value_or(""));
}

}  // namespace tarvik
