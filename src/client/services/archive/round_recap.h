#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "host/gui/rect.h"

namespace tarvik {

class MatchSet;
struct GuiStyle;

/// The top strip of the hot-seat shop between rounds: the last round's headline on a red ribbon and the shopping
/// seat's payout line (in two or three rows when one would need a much smaller text), then the shop's purchase
/// feedback. The payout text is made again only when the set, the seat, the payout list or the language changes. Main
/// thread, inside the GUI pass.
class RoundRecap {
public:
    RoundRecap() = delete;

    /// Each time the shop draws, after its own content, with the shopping seat and the shop's width in virtual
    /// units; nothing for no set. The first draw for a seat announces the seat's shop visit.
    static void DrawShopHeader(const MatchSet* set, int seat, float w);
    /// The payout line as last laid out: one row, or two or three broken between its parts where one row would
    /// need a much smaller text; each row's place in virtual units and the style its rows are drawn in.
    struct PayoutLayout {
        static constexpr size_t MaxRows = 3;
        std::array<std::string, MaxRows> Rows;
        std::array<Rect, MaxRows> Places{};
        int RowCount = 0;
        std::shared_ptr<const GuiStyle> Style;
    };

    /// The cached payout text (empty before the first draw).
    [[nodiscard]] static const std::string& Earnings();
    [[nodiscard]] static const PayoutLayout& Payout();
    /// Forgets the cache (tests).
    static void ResetForTests();
};

}  // namespace tarvik
