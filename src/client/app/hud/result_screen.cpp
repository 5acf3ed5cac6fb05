/*
 * Shows the result of a match: headline, subline, a table of seats by placing, and the buttons
 * that lead on. Draw folds restart count, round, recorded flag and language into a key, and when
 * it changes runs Build, which sorts the rows, picks the columns and makes the texts that the
 * drawing then reads. An active award ceremony takes over both drawing and keys. The collapsed
 * flag swaps the panel for a bar at the bottom of the screen, and a changed key opens the panel
 * again.
 */
#include "client/app/hud/result_screen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "client/app/battle/battle_controller.h"
#include "client/app/game_app.h"
#include "client/app/hud/overlays.h"
#include "client/app/screens/daily_challenge.h"
#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "client/match/session/battle_session.h"
#include "client/services/archive/award_ceremony.h"
#include "client/services/texts/texts.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/seat_colors.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/turns/turn_flow.h"
#include "core/math/rounding.h"
#include "core/rules/ruleset.h"
#include "host/gui/gui.h"

namespace tarvik {
namespace {

// Stands in for a missing placing and sorts behind every placing below 99.
constexpr int NoPlacement = 99;
constexpr int TeamColumn = 2;
constexpr int SeriesColumn = 5;
constexpr float RowPitch = 30.0f;
constexpr float HeaderRow = 24.0f;
constexpr float CellLeft = 22.0f;
constexpr float ButtonWidth = 196.0f;
constexpr float ButtonsRight = 210.0f;

// The values index ButtonKeys and _buttons, so both lists must keep the same order. Ko is no
// button: its text fills the hit-point cell of a destroyed tank.
enum Button : size_t { Rematch, Setup, ToShop, MainMenu, ViewMap, Results, Ko };
constexpr std::array<std::string_view, 7> ButtonKeys{
    "ui.a.result.rematch",  "ui.a.pause.setup",    "ui.a.result.to_shop", "ui.a.pause.main_menu",
    "ui.a.result.view_map", "ui.a.result.results", "ui.a.result.ko"};

// The title style's font is taller than the headline's row: a copy at a font that fits it keeps the headline off the
// subline.
constexpr float HeadlineFont = 40.0f;

const std::shared_ptr<const GuiStyle>& HeadlineStyle() {
    static std::shared_ptr<const GuiStyle> source;
    static std::shared_ptr<const GuiStyle> style;
    const std::shared_ptr<const GuiStyle>& title = UiSkin::Styles().Title;
    // The copy is made again when the skin has a new Title object, so a changed scale reaches the
    // headline only together with a new Title. Keeping the source alive makes the pointer
    // comparison reliable.
    if (style == nullptr || source != title) {
        source = title;
        auto copy = std::make_shared<GuiStyle>(*title);
        copy->FontSize = std::min(copy->FontSize, UiSkin::Px(HeadlineFont));
        style = copy;
    }
    return style;
}

// False for a single match and for no set at all, as well as for a finished series; these share
// the rematch and setup buttons.
bool SetRunning(const MatchSet* set) {
    return set != nullptr && set->IsSet() && !set->SetOver();
}

}  // namespace

ResultScreen::ResultScreen(GameApp& app, BattleController& controller) : _app(app), _c(controller) {}

// Build runs this before it fills the cells, because the Ko text goes into them.
void ResultScreen::EnsureTexts() {
    if (_textsLoc == Loc::Version()) {
        return;
    }
    _textsLoc = Loc::Version();
    for (size_t i = 0; i < Heads.size(); ++i) {
        _heads[i] = Loc::T(Heads[i]);
    }
    for (size_t i = 0; i < ButtonKeys.size(); ++i) {
        _buttons[i] = Loc::T(ButtonKeys[i]);
    }
}

// A negative index turns into a huge one in the cast, so at() throws for it as for one past the
// end. Rows past _rows are not rejected and can hold texts of an earlier build.
const std::string& ResultScreen::Cell(int row, int column) const {
    return _cells.at(static_cast<size_t>(row)).at(static_cast<size_t>(column));
}

void ResultScreen::HandleKeys() {
    if (AwardCeremony::HandleKeys()) {
        return;
    }
    // While collapsed, the menu's buttons are not drawn, so keys must not activate them unseen.
    if (!_collapsed) {
        _nav.HandleKeys();
    }
}

std::string ResultScreen::Score(double points) {
    // Points are shown in hundredths, with ties going to the even number: 12.5 gives 1250, 0.125
    // gives 12 and 0.375 gives 38.
    return Texts::Num(static_cast<int>(RoundHalfEven(points * 100.0)));
}

int ResultScreen::PlacementOf(const BattleState& state, int seat) {
    if (state.Result == nullptr) {
        return NoPlacement;
    }
    const SeatPlacement* placement = state.Result->PlacementOf(seat);
    return placement != nullptr ? placement->Placement : NoPlacement;
}

// The seat of the one human player, or -1 with none or with several. Headline then names the
// winner instead of speaking of victory or defeat, which would fit only one of the players.
int ResultScreen::SoleHuman() const {
    const std::shared_ptr<BattleState>& state = _c.State();
    if (state == nullptr) {
        return -1;
    }
    int human = -1;
    for (const TankState& tank : state->Tanks) {
        if (_c.Session().IsAiSeat(tank.Seat)) {
            continue;
        }
        if (human >= 0) {
            return -1;
        }
        human = tank.Seat;
    }
    return human;
}

void ResultScreen::SortByPlacement(const BattleState& state) {
    _rows = std::min(static_cast<int>(state.Tanks.size()), MaxRows);
    for (int i = 0; i < _rows; ++i) {
        _order[static_cast<size_t>(i)] = i;
    }
    if (state.Result == nullptr) {
        return;
    }
    // Indexed by tank, not by row, so the entries stay put while _order is rearranged.
    std::array<int, MaxRows> place{};
    for (int i = 0; i < _rows; ++i) {
        place[static_cast<size_t>(i)] = PlacementOf(state, state.Tanks[static_cast<size_t>(i)].Seat);
    }
    // Insertion sort: stable, so seats of one placing keep their seat order.
    for (int i = 1; i < _rows; ++i) {
        // Placings 2, 1, 1 start as order 0, 1, 2. Row 1 moves ahead of row 0, then row 2 does too
        // but stops behind row 1, as 1 > 1 is false: 1, 2, 0.
        const int row = _order[static_cast<size_t>(i)];
        auto j = static_cast<size_t>(i);
        while (j > 0 && place[static_cast<size_t>(_order[j - 1])] > place[static_cast<size_t>(row)]) {
            _order[j] = _order[j - 1];
            --j;
        }
        _order[j] = row;
    }
    // Rows were numbered by tank index; turn them into seats.
    for (int i = 0; i < _rows; ++i) {
        _order[static_cast<size_t>(i)] = state.Tanks[static_cast<size_t>(_order[static_cast<size_t>(i)])].Seat;
    }
}

std::string ResultScreen::SetHeadline(const MatchSet& set, const BattleState& state) const {
    double best = -std::numeric_limits<double>::infinity();
    for (const double points : set.SeatPoints) {
        best = std::max(best, points);
    }
    const bool teams = state.Mode == MatchMode::Teams;
    int first = -1;
    // Counts the sides that share the best total: teams in team mode, otherwise seats. With totals
    // 5, 5, 3, two leaders of one team make one side and a team win; without teams they make two
    // and a draw.
    int distinct = 0;
    std::array<int, 64> seenTeams{};
    int teamCount = 0;
    for (size_t seat = 0; seat < set.SeatPoints.size(); ++seat) {
        // Totals are sums of fractions, so equal scores may differ in their last digits; a plain
        // comparison could break a tie.
        if (std::fabs(set.SeatPoints[seat] - best) > 1e-6) {
            continue;
        }
        if (first < 0) {
            first = static_cast<int>(seat);
        }
        if (teams) {
            const int team = state.TeamOfSeat(static_cast<int>(seat));
            if (std::find(seenTeams.begin(), seenTeams.begin() + teamCount, team) == seenTeams.begin() + teamCount) {
                // A full list stops growing while distinct goes on counting. That does no harm,
                // since only a count of exactly 1 matters afterwards.
                if (teamCount < static_cast<int>(seenTeams.size())) {
                    seenTeams[static_cast<size_t>(teamCount)] = team;
                    ++teamCount;
                }
                ++distinct;
            }
        } else {
            ++distinct;
        }
    }
    // Empty SeatPoints leave the count at 0 and end here too, so first is a real seat below.
    if (distinct != 1) {
        return Loc::T("ui.a.result.series_draw");
    }
    if (teams) {
        return Loc::F("ui.a.result.series_won_team", SeatColors::TeamName(state.TeamOfSeat(first)));
    }
    return Loc::F("ui.a.result.series_won", _c.SeatName(first));
}

// A finished series comes before the result of its last round. During a series the headline speaks
// of the round just played. After that a draw is settled first, so WinnerTeam and WinnerSeat are
// read only from a match that has a winner.
std::string ResultScreen::Headline(const BattleState& state, const MatchSet* set) const {
    if (set != nullptr && set->IsSet() && set->SetOver()) {
        return SetHeadline(*set, state);
    }
    const MatchResult* result = state.Result.get();
    if (result == nullptr || result->IsDraw()) {
        return Loc::T("ui.a.result.draw");
    }
    const int human = SoleHuman();
    if (state.Mode == MatchMode::Teams) {
        if (human < 0) {
            return Loc::F("ui.a.result.team_wins", SeatColors::TeamName(result->WinnerTeam));
        }
        return Loc::T(state.TeamOfSeat(human) == result->WinnerTeam ? "ui.a.result.victory" : "ui.a.result.defeat");
    }
    if (human < 0) {
        return Loc::F("ui.a.result.seat_wins", _c.SeatName(result->WinnerSeat));
    }
    if (human == result->WinnerSeat) {
        return Loc::T("ui.a.result.victory");
    }
    // Only a sole human in a match without teams is told a place; a losing team member gets the
    // plain defeat text.
    return Loc::F("ui.a.result.defeat_place", Texts::Place(PlacementOf(state, human)));
}

void ResultScreen::Build(const MatchSet* set) {
    EnsureTexts();
    const std::shared_ptr<BattleState>& statePtr = _c.State();
    if (statePtr == nullptr) {
        return;
    }
    const BattleState& state = *statePtr;
    const bool teams = state.Mode == MatchMode::Teams;
    const bool series = set != nullptr && set->IsSet();
    SortByPlacement(state);

    _shownCount = 0;
    float x = 0.0f;
    for (int k = 0; k < Columns; ++k) {
        // Skipping before x advances closes the gap: without teams and series, _shown begins 0, 1,
        // 3, 4, and column 3 starts where column 2 would have.
        if ((k == TeamColumn && !teams) || (k == SeriesColumn && !series)) {
            continue;
        }
        _shown[static_cast<size_t>(_shownCount)] = k;
        _x[static_cast<size_t>(_shownCount)] = x;
        x += ColW[static_cast<size_t>(k)];
        ++_shownCount;
    }

    for (int i = 0; i < _rows; ++i) {
        const int seat = _order[static_cast<size_t>(i)];
        const int p = PlacementOf(state, seat);
        const TankState* tank = state.Tank(seat);
        const SeatPlacement* placement = state.Result != nullptr ? state.Result->PlacementOf(seat) : nullptr;
        // Hidden columns are filled as well; _shown alone decides what Draw puts on screen.
        auto& cells = _cells[static_cast<size_t>(i)];
        cells[0] = Texts::Place(p);
        cells[1] = _c.SeatName(seat);
        cells[2] = teams ? std::string(SeatColors::TeamName(state.TeamOfSeat(seat))) : std::string("-");
        cells[3] =
            tank != nullptr && tank->Alive ? Texts::Num(tank->Hp) : "<color=#ff8a7a>" + _buttons[Ko] + "</color>";
        // Column 4 holds the points of this match, column 5 the seat's total over the series.
        cells[4] = Score(placement != nullptr ? placement->Points : 0.0);
        cells[5] = series ? Score(set->Points(seat)) : std::string();
    }

    _headline = Headline(state, set);

    std::string prefix;
    if (series) {
        prefix = Loc::F("ui.a.result.round", set->RoundNo, set->Rounds());
        if (set->SetOver()) {
            prefix += Loc::T("ui.a.result.series_over");
        }
        prefix += " · ";
    }
    const std::string reason = state.Result != nullptr ? Texts::ResultReason(state.Result->Reason) : std::string();
    // The counter may stand past the limit when the match ends: with a limit of 30, a TurnNo of 31
    // is shown as 30.
    const int turns = std::min(state.TurnNo, TurnFlow::TurnLimit(state, _c.Rules()));
    _subline = prefix + reason + " · " + Loc::Plural("ui.a.result.turns", turns);

    // The note needs a team of at least two with all members alive. The count matters because
    // allAlive starts true and would also hold for a team without tanks.
    if (teams && _c.Rules().DisasterBalance != nullptr) {
        for (int team = 0; team < state.TeamCount(); ++team) {
            int members = 0;
            bool allAlive = true;
            for (const TankState& t : state.Tanks) {
                if (state.TeamOfSeat(t.Seat) == team) {
                    ++members;
                    allAlive = allAlive && t.Alive;
                }
            }
            if (members >= 2 && allAlive) {
                _subline += " · " + Loc::T("ui.a.result.team_survived_bonus");
                // One such team is enough; going on could add the note twice.
                break;
            }
        }
    }
}

void ResultScreen::Draw() {
    if (AwardCeremony::DrawIfActive(_collapsed, 0.0f)) {
        return;
    }
    const MatchSet* set = _c.Session().Match().get();
    const long long round = set != nullptr ? set->RoundNo : 0;
    const long long recorded = set != nullptr && set->RoundRecorded ? 1 : 0;
    // Restarts 1, round 2, recorded, language version 3: 32 + 4 with the lowest bit set is 37,
    // shifted by 6 is 2368, and with 3 it is 2371. Rounds 0 to 15 stay below the restart count's
    // step of 32. The recorded bit forces a rebuild once the round has been entered in the set,
    // since the series column depends on it.
    const long long key =
        (((static_cast<long long>(_c.Session().Restarts()) * 32 + round * 2) | recorded) << 6) | (Loc::Version() & 63);
    if (key != _key) {
        _key = key;
        // A new result opens in full even if the last one was left collapsed; a language change
        // has the same effect.
        _collapsed = false;
        Build(set);
    }
    if (_collapsed) {
        DrawCollapsed();
        return;
    }
    const std::shared_ptr<BattleState>& state = _c.State();
    if (state == nullptr) {
        return;
    }
    const UiStyles& styles = UiSkin::Styles();
    // The height of DrawButtons' column: 68 + 58 + 44 = 170 in a running series, and 58 more for
    // the setup button otherwise. Both must change together.
    const float buttonsHeight = SetRunning(set) ? 170.0f : 228.0f;
    const float rowsHeight = static_cast<float>(state->Tanks.size()) * RowPitch + HeaderRow;
    // 80 is the space above the table and 14 the margin below. Four tanks need 4 × 30 + 24 = 144,
    // so the buttons set the height; eight need 264 and give a panel of 358, if the screen has
    // room for it.
    const Rect panel = Overlays::CenterPanel(std::min(UiSkin::Width() - 16.0f, 760.0f),
                                             std::max(buttonsHeight, rowsHeight) + 80.0f + 14.0f);
    const float px = panel.X;
    const float py = panel.Y;
    const Rect headline = UiSkin::V(px, py + 6.0f, panel.Width, 44.0f);
    // Fitted to the panel's width on top of the height limit in HeadlineStyle, as seat and team
    // names vary in length.
    GuiText::Label(headline, _headline, *TextFit::Style(HeadlineStyle(), _headline, headline.Width));
    GuiText::Label(UiSkin::V(px, py + 50.0f, panel.Width, 24.0f), _subline, *styles.SmallCenter);

    const float y0 = py + 80.0f;
    for (int k = 0; k < _shownCount; ++k) {
        const auto column = static_cast<size_t>(_shown[static_cast<size_t>(k)]);
        GuiText::Label(UiSkin::V(px + CellLeft + _x[static_cast<size_t>(k)], y0, ColW[column], 24.0f), _heads[column],
                       *styles.Tiny);
    }
    for (int i = 0; i < _rows; ++i) {
        const float top = y0 + HeaderRow + RowPitch * static_cast<float>(i);
        // _order holds seats by now, so the strip gets the colour of the seat whose cells stand in
        // this row.
        Gui::DrawTexture(UiSkin::V(px + 10.0f, top + 4.0f, 6.0f, 22.0f),
                         *UiSkin::Tex(_c.SeatColor(_order[static_cast<size_t>(i)])));
        for (int k = 0; k < _shownCount; ++k) {
            const auto column = static_cast<size_t>(_shown[static_cast<size_t>(k)]);
            GuiText::Label(UiSkin::V(px + CellLeft + _x[static_cast<size_t>(k)], top, ColW[column], RowPitch),
                           _cells[static_cast<size_t>(i)][column],
                           column == SeriesColumn ? *styles.SmallBold : *styles.Small);
        }
    }
    if (set != nullptr && _c.Session().Config().ChallengeDay != 0) {
        DailyChallenge::DrawResult(*set, *state, px + 18.0f, py + 178.0f);
    }
    // The offset of 210 less the width of 196 leaves a margin of 14 at the panel's right edge.
    DrawButtons(set, px + panel.Width - ButtonsRight, y0, ButtonWidth);
}

void ResultScreen::DrawCollapsed() {
    const UiStyles& styles = UiSkin::Styles();
    const float w = std::min(UiSkin::Width() - 16.0f, 560.0f);
    const float x = (UiSkin::Width() - w) / 2.0f;
    const float y = UiSkin::Height() - 72.0f;
    Gui::Box(UiSkin::R(x, y, w, 64.0f), {}, *styles.Panel);
    // The label ends at w - 188 and the button starts at w - 180, so a gap of 8 remains between
    // them.
    GuiText::Label(UiSkin::V(x + 12.0f, y, w - 200.0f, 64.0f), _headline, *styles.LabelBold);
    if (Gui::Button(UiSkin::R(x + w - 180.0f, y + 6.0f, 172.0f, 52.0f), _buttons[Results], *styles.Button)) {
        // Takes effect with the next Draw, since this one has already chosen the bar.
        _collapsed = false;
    }
}

// Begin and End must enclose the same buttons that are drawn, in their order on screen, for the
// keys to follow them. The set is read before the first button acts and not again, so an action
// that replaces it does not affect the rest of the column.
void ResultScreen::DrawButtons(const MatchSet* set, float x, float y, float bw) {
    const UiStyles& styles = UiSkin::Styles();
    float next = y;
    _nav.Begin();
    if (!SetRunning(set)) {
        if (_nav.FittedButton(UiSkin::R(x, y, bw, 60.0f), _buttons[Rematch], styles.Big)) {
            _app.Rematch();
        }
        if (_nav.FittedButton(UiSkin::R(x, y + 68.0f, bw, 50.0f), _buttons[Setup], styles.Button)) {
            _app.OpenSetup();
        }
        // The setup button takes one more slot of 58, so the two shared buttons start at y + 126
        // here and at y + 68 in a running series.
        next = y + 68.0f + 58.0f;
    } else {
        if (_nav.FittedButton(UiSkin::R(x, y, bw, 60.0f), _buttons[ToShop], styles.Big)) {
            _app.OpenShop();
        }
        next = y + 68.0f;
    }
    if (_nav.FittedButton(UiSkin::R(x, next, bw, 50.0f), _buttons[MainMenu], styles.Button)) {
        _app.ExitToTitle();
    }
    if (_nav.FittedButton(UiSkin::R(x, next + 58.0f, bw, 44.0f), _buttons[ViewMap], styles.Button)) {
        _collapsed = true;
    }
    _nav.End();
}

}  // namespace tarvik
