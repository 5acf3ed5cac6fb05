#pragma once

#include <string>

namespace tarvik {

class MatchSet;

/// The top strip of the hot-seat shop between rounds: the last round's headline on a red ribbon and the shopping
/// seat's payout line, then the shop's purchase feedback. The payout text is made again only when the set, the
/// seat, the payout list or the language changes. Main thread, inside the GUI pass.
class RoundRecap {
public:
    RoundRecap() = delete;

    /// Each time the shop draws, after its own content, with the shopping seat and the shop's width in virtual
    /// units; nothing for no set. The first draw for a seat announces the seat's shop visit.
    static void DrawShopHeader(const MatchSet* set, int seat, float w);
    /// The cached payout text (empty before the first draw).
    [[nodiscard]] static const std::string& Earnings();
    /// Forgets the cache (tests).
    static void ResetForTests();
};

}  // namespace tarvik
