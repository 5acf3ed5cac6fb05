/*
 * Reserves room for both award lists up front and looks up seat names and colours in the round's
 * own lists.
 */
#include "client/services/archive/round_report.h"

#include "client/services/archive/award_picker.h"
#include "client/services/archive/headline_writer.h"
#include "client/ui/kit/seat_colors.h"

namespace tarvik {

RoundReport::RoundReport() {
    Awards.reserve(AwardPicker::MaxAwards);
    SetAwards.reserve(AwardPicker::MaxAwards);
}

std::string RoundReport::NameOf(int seat) const {
    return HeadlineWriter::Name(Names, seat);
}

Color RoundReport::ColorOf(int seat) const {
    // Keeps the index in range for -1 and for seats past the list's end.
    if (seat >= 0 && static_cast<size_t>(seat) < Colors.size()) {
        return Colors[static_cast<size_t>(seat)];
    }
    return SeatColors::Seat(seat);
}

}  // namespace tarvik
