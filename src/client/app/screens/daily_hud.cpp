/*
 * Keeps one badge state between frames and draws it over the battle. Draw takes the shown state
 * from the controller, gets the box from Bounds, settles the first fold state, lets Refresh update
 * texts and marks, and then paints the header and, if open, the goal rows. Refresh formats a text
 * only when its value changed. Bounds reads the fold state without changing it, so other overlays
 * can ask for the box before the badge has been drawn.
 */
#include "client/app/screens/daily_hud.h"

#include <algorithm>

#include "client/app/battle/battle_controller.h"
#include "client/app/hud/hud_panels.h"
#include "client/app/hud/seat_list.h"
#include "client/app/screens/daily_challenge.h"
#include "client/app/screens/daily_run.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_session.h"
#include "client/services/texts/texts.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/match_result.h"
#include "host/gui/gui.h"

namespace tarvik::DailyHud {

namespace {

// Limits only the printed number, so that the counter fits its column; the marks use the real
// turn.
constexpr int MaxTurnShown = 999;
constexpr int Goals = 3;

struct Badge {
    bool Open = false;
    // False until the badge is first drawn or SetOpen is called; until then Open says nothing
    // about how it will appear.
    bool Chosen = false;
    int Day = -1;
    int Version = -1;
    // Shown hit points are never below 0, so -1 always differs and forces the text to be built.
    int Hp = -1;
    int Turn = -1;
    std::string BadgeText;
    std::string HpText;
    std::string TurnText;
    std::array<DailyStars::Mark, 3> Marks{DailyStars::Mark::ToDo, DailyStars::Mark::ToDo, DailyStars::Mark::ToDo};
};

Badge& State() {
    static Badge badge;
    return badge;
}

}  // namespace

bool Open() {
    return State().Open;
}

void SetOpen(bool open) {
    State().Open = open;
    // Without this the first Draw would overwrite the caller's choice with the default for the HUD
    // size.
    State().Chosen = true;
}

const std::array<DailyStars::Mark, 3>& Marks() {
    return State().Marks;
}

const std::string& BadgeText() {
    return State().BadgeText;
}

const std::string& HpText() {
    return State().HpText;
}

const std::string& TurnText() {
    return State().TurnText;
}

void ResetForTests() {
    State() = Badge{};
}

void Refresh(int day, const BattleState& s) {
    using DailyStars::Mark;
    Badge& b = State();
    if (day != b.Day || Loc::Version() != b.Version) {
        b.Day = day;
        b.Version = Loc::Version();
        b.BadgeText = Loc::F("ui.daily.badge", DailyRun::DateText(day));
        // Forces both counters to be formatted again, so no text from the previous day or language
        // remains.
        b.Hp = -1;
        b.Turn = -1;
    }
    const TankState* tank = s.Tank(0);
    const int hp = std::max(0, tank != nullptr ? tank->Hp : 0);
    const int turn = s.TurnNo;
    if (hp != b.Hp) {
        b.Hp = hp;
        b.HpText = "HP " + Texts::Num(hp);
    }
    if (turn != b.Turn) {
        b.Turn = turn;
        // Turn 1200 is printed as 999, followed by the target.
        b.TurnText = Texts::Num(std::min(turn, MaxTurnShown)) + "/" + Texts::Num(DailyRun::TurnTarget);
    }
    // Reaching the target turn exactly still counts as fast; the goal is lost from the turn after
    // it.
    const bool slow = turn > DailyRun::TurnTarget;
    if (s.Result == nullptr) {
        // A missed speed goal is marked lost at once, as the turn count has passed it. Low health
        // is only at risk, because the hit points at the end decide.
        b.Marks = {Mark::ToDo, slow ? Mark::Lost : Mark::ToDo, hp < DailyRun::HealthTarget ? Mark::AtRisk : Mark::ToDo};
    } else if (!s.Result->IsDraw() && s.Result->WinnerSeat == 0) {
        b.Marks = {Mark::Earned, slow ? Mark::Lost : Mark::Earned,
                   hp >= DailyRun::HealthTarget ? Mark::Earned : Mark::Lost};
    } else {
        // A loss or draw forfeits all three goals, even if speed or health alone would have been
        // met.
        b.Marks = {Mark::Lost, Mark::Lost, Mark::Lost};
    }
}

std::optional<Rect> Bounds(int day, const BattleState* s) {
    if (day == 0 || s == nullptr || s->Tanks.empty()) {
        return std::nullopt;
    }
    const Badge& b = State();
    // Before its first draw the badge has not chosen yet, and will unfold unless the HUD is compact.
    const bool open = b.Chosen ? b.Open : !HudPanels::Compact();
    // Sits 8 units from the right screen edge and 14 below the seat list. OpenHeight of 106 is the
    // 28-unit header, three rows of 24 and 6 below.
    return Rect{UiSkin::Width() - Width - 8, SeatList::Height(*s) + 8 + 6, Width, open ? OpenHeight : Header};
}

void Draw(BattleController& controller) {
    const int day = controller.Session().Config().ChallengeDay;
    const std::shared_ptr<const BattleState> shown = controller.Shown();
    const std::optional<Rect> box = Bounds(day, shown.get());
    // Also covers a null state, which Bounds turns into no box; the dereference below depends on
    // this return.
    if (!box.has_value()) {
        return;
    }
    Badge& b = State();
    // Settled once: a later change between compact and full HUD does not fold or unfold the badge.
    if (!b.Chosen) {
        b.Open = !HudPanels::Compact();
        b.Chosen = true;
    }
    Refresh(day, *shown);
    const UiStyles& st = UiSkin::Styles();
    const float x = box->X;
    const float y = box->Y;
    Gui::Box(UiSkin::R(x, y, Width, box->Height), {}, *st.Panel);
    if (Gui::IsRepaint()) {
        Gui::DrawTexture(UiSkin::V(x + 4, y + 3, 3, 22), *UiSkin::Tex(DailyStars::Gold));
    }
    const Color saved = Gui::Tint();
    Gui::SetTint(DailyStars::Gold);
    GuiText::Label(UiSkin::V(x + 12, y, 162, Header), b.BadgeText, *st.SmallBold);
    Gui::SetTint(saved);
    for (int i = 0; i < Goals; ++i) {
        DailyStars::Draw(x + 186 + 22 * static_cast<float>(i), y + 14, 18, b.Marks[static_cast<std::size_t>(i)]);
    }
    GuiText::Label(UiSkin::V(x + 244, y, 14, Header), b.Open ? "-" : "+", *st.TinyCenter);
    // Only the header strip takes clicks, so the rows can be pressed without folding the badge.
    if (Gui::InvisibleButton(UiSkin::R(x, y, Width, Header))) {
        b.Open = !b.Open;
    }
    if (!b.Open) {
        return;
    }
    for (int i = 0; i < Goals; ++i) {
        const DailyStars::Mark mark = b.Marks[static_cast<std::size_t>(i)];
        const float yr = y + Header + RowHeight * static_cast<float>(i);
        DailyStars::Draw(x + 18, yr + 12, 16, mark);
        // The text column ends where the counters begin, at 198; a goal text is fitted to this
        // width so it does not run into them.
        const Rect text = UiSkin::V(x + 32, yr, 166, RowHeight);
        const std::string& goal = DailyChallenge::GoalText(i);
        Gui::SetTint(Color{1, 1, 1, mark == DailyStars::Mark::Lost ? 0.5f : 1.0f});
        GuiText::Label(text, goal, *TextFit::Style(st.Small, goal, text.Width));
        Gui::SetTint(saved);
        // Row 0, the win, has no counter; row 1 shows turns and row 2 hit points, in the order of
        // the marks and GoalText.
        if (i > 0) {
            Gui::SetTint(DailyStars::Tint(mark));
            GuiText::Label(UiSkin::V(x + 198, yr, 56, RowHeight), i == 1 ? b.TurnText : b.HpText, *st.SmallCenter);
            Gui::SetTint(saved);
        }
    }
}

}  // namespace tarvik::DailyHud
