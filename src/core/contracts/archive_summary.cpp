/*
 * Looks up statistics by seat number or weapon id with a linear search, and appends a new entry
 * when the search finds none. ShellFor and SeatFor build on the Find methods, which is what keeps
 * each key from being added twice.
 */
#include "core/contracts/archive_summary.h"

namespace tarvik {

ShellSummary& SeatSummary::ShellFor(std::string_view weaponId) {
    if (ShellSummary* found = FindShell(weaponId)) {
        return *found;
    }
    ShellSummary& added = Shells.emplace_back();
    // The key is set at once so that the next search finds this entry; the counters keep their
    // defaults.
    added.WeaponId = std::string(weaponId);
    return added;
}

ShellSummary* SeatSummary::FindShell(std::string_view weaponId) {
    for (ShellSummary& shell : Shells) {
        if (shell.WeaponId == weaponId) {
            return &shell;
        }
    }
    return nullptr;
}

const ShellSummary* SeatSummary::FindShell(std::string_view weaponId) const {
    // The cast shares one search loop and holds only while the non-const overload changes nothing.
    return const_cast<SeatSummary*>(this)->FindShell(weaponId);
}

SeatSummary& ArchiveSummary::SeatFor(int32_t seat) {
    if (SeatSummary* found = FindSeat(seat)) {
        return *found;
    }
    SeatSummary& added = Seats.emplace_back();
    added.Seat = seat;
    return added;
}

SeatSummary* ArchiveSummary::FindSeat(int32_t seat) {
    for (SeatSummary& summary : Seats) {
        if (summary.Seat == seat) {
            return &summary;
        }
    }
    return nullptr;
}

const SeatSummary* ArchiveSummary::FindSeat(int32_t seat) const {
    return const_cast<ArchiveSummary*>(this)->FindSeat(seat);
}

}  // namespace tarvik
