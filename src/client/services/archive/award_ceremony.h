#pragma once

#include <string>
#include <vector>

#include "host/gui/rect.h"
#include "host/render/shading/color.h"

namespace tarvik {

struct RoundReport;

/// Shows a closed round's report as a short run of full-screen cards over the result screen: the most valuable
/// player (or the headline when there is none), one card per award, and after a set's last round the champion's
/// front page. While no card shows it can draw a red ribbon with the headline above the result panel. Offline the
/// cards wait for input; online each advances after OnlineCardSeconds of unscaled time. Main thread only.
class AwardCeremony {
public:
    AwardCeremony() = delete;

    static constexpr float OnlineCardSeconds = 2.5f;
    static constexpr Color Gold{1.0f, 0.84f, 0.35f, 1.0f};
    /// The height of the band along the bottom edge where the ribbon rests when a panel leaves it no room above.
    static constexpr float BottomBand = 40.0f;

    struct Card {
        /// The small line above the title.
        std::string Kicker;
        std::string Title;
        /// Empty for none.
        std::string Nick;
        /// The winner's seat name; empty for none.
        std::string Name;
        std::string Line;
        /// Extra text under the line; empty for none.
        std::string Footer;
        /// The winner's seat colour, gold for no seat.
        tarvik::Color Color;
        /// A headline card: the first card, and the set card.
        bool Mvp = false;
    };

    /// Builds the cards of a report and makes them pending; called by the chronicle when a round closes.
    static void Prepare(const RoundReport& r, bool online);
    /// Appends one card; a negative seat has no name and the gold colour.
    static Card& Add(std::string title, std::string nick, int seat, std::string line, std::string footer,
                     const RoundReport& r, bool mvp);
    /// Nothing pending or showing, no cards, no ribbon.
    static void Cancel();
    /// First in both result screens' key handling: true while a card shows (the screen then handles no key).
    static bool HandleKeys();
    /// First in both result screens' drawing: starts a pending ceremony, drops it when the panel is collapsed,
    /// draws the current card or else the ribbon. True while a card shows (the screen then draws nothing else).
    /// `leftReserve` is the room, in virtual units from the left edge, that the screen keeps for a panel of its own.
    static bool DrawIfActive(bool collapsed, float panelHeight, float leftReserve = 0.0f);
    static void Next();
    static void Show(float now);
    static void DrawCard(const Card& c, float now);
    /// A panel height of 0 or less is estimated from the round's seat count.
    static void DrawRibbon(float panelHeight, float leftReserve = 0.0f);
    /// The ribbon's virtual rect: centred above a panel of that height, or along the bottom edge where the panel
    /// leaves no room above it, and then right of `leftReserve` (0 for none).
    [[nodiscard]] static Rect RibbonBounds(float uiWidth, float uiHeight, float panelHeight, float leftReserve);

    /// Cards are pending or showing.
    [[nodiscard]] static bool Active();
    [[nodiscard]] static bool Showing();
    [[nodiscard]] static int Index();
    [[nodiscard]] static const std::vector<Card>& Cards();
    /// The ribbon text; empty for none.
    [[nodiscard]] static const std::string& Ribbon();
};

}  // namespace tarvik
