#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "client/ui/kit/menu_nav.h"
#include "host/gui/rect.h"

namespace tarvik {

class IOnlineBattleView;
class IOnlineScreenHost;
class MatchModel;
struct FinalView;
struct RoundView;

/// The panel shown when a round of an online match, or the whole match, is over: the headline, the reason, one line
/// per seat with placing, name and points, the player's archive gains for the finished match and the way back to the
/// lobby; between rounds it says that the shop comes next. H hides it to show the battlefield and brings it back.
/// Players' names are drawn as written, never as markup. Virtual units. Main thread only.
class OnlineResultScreen {
public:
    /// A seat without a placing sorts last at this place.
    static constexpr int NoPlace = 99;
    /// Height of the panel.
    static constexpr float PanelHeight = 420.0f;
    static constexpr float PanelWidth = 640.0f;

    /// The panel on a canvas of w x h virtual units: PanelWidth x PanelHeight (at most the height less 8), centred.
    /// Where the canvas is so short that the panel would reach into the band along the bottom edge where the award
    /// ribbon then rests (beside the match chat's bar), as on a phone's browser, the panel ends above that band.
    [[nodiscard]] static Rect PanelBounds(float w, float h);

    OnlineResultScreen(IOnlineScreenHost& app, IOnlineBattleView& ob);

    /// Width at the left kept by the match chat, which the award ribbon stays clear of; the application object sets it.
    float LeftReserve = 0.0f;

    /// A final result is presented, or the model has ended and everything is presented.
    [[nodiscard]] bool Final() const;
    [[nodiscard]] bool Hidden() const { return _hidden; }
    /// The award ceremony first; else Cancel leaves a finished match, H hides or shows the panel, else the focus.
    void HandleKeys();
    void Draw();

    /// The headline for my seat's outcome in the final result.
    [[nodiscard]] std::string Headline(const FinalView& f) const;
    /// One line per seat, best placing first.
    [[nodiscard]] std::vector<std::string> Rows(const FinalView* f, const RoundView* r) const;
    /// The final placing when above 0, else the round's, else NoPlace.
    [[nodiscard]] static int Place(const FinalView* f, const RoundView* r, int seat);
    /// Points as whole hundredths: p × 100 in single precision, halves to even.
    [[nodiscard]] static std::string Pts(double p);

private:
    /// What the rows are made of.
    struct RowsKey {
        const FinalView* Final = nullptr;
        const RoundView* Round = nullptr;
        const MatchModel* Model = nullptr;
        std::int64_t Version = -1;
        int Loc = -1;
        std::size_t Seats = 0;
        bool operator==(const RowsKey&) const = default;
    };

    /// The presented final result, else the model's; none between rounds.
    [[nodiscard]] const FinalView* FinalResult() const;
    /// The player's gains of this match from the archive, drawn from y0 down to maxY; advances y0.
    void DrawArchiveReveal(float x0, float& y0, float maxY);

    IOnlineScreenHost& _app;
    IOnlineBattleView& _ob;
    MenuNav _nav;
    bool _hidden = false;
    bool _discoveriesAsked = false;
    RowsKey _rowsKey;
    bool _rowsBuilt = false;
    std::vector<std::string> _rows;
};

}  // namespace tarvik
