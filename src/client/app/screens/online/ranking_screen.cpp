/*
 * Draws the leaderboard modal anew in each GUI pass, laying it out from the current screen size
 * and reading the ranking from the shared session, so a refreshed ranking appears without being
 * handed over. Show starts a refresh; Draw shows a loading or failure text until the session holds
 * a ranking, and DrawBoard takes over from there. Buttons and the pager register with the focus
 * ring between its Begin and End, and HandleKeys drives that ring. The pager, and with it the
 * number of rows, also depends on the space the update banner reserves.
 */
#include "client/app/screens/online/ranking_screen.h"

#include <algorithm>

#include "client/app/archive/art/archive_art.h"
#include "client/app/screens/online/update_banner.h"
#include "client/services/online/online_session.h"
#include "client/services/online/player_rank.h"
#include "client/services/online/ranking_board.h"
#include "client/ui/input/key_bindings.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/literal_text.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/gui/gui.h"

namespace tarvik {

namespace {

constexpr Color BackdropColor{0.03f, 0.06f, 0.12f, 0.95f};
constexpr float PanelMaxWidth = 820.0f;
constexpr float PanelMaxHeight = 560.0f;
constexpr float ScreenMargin = 16.0f;
// Measured from the panel's top. The training note above ends at 156 + 28 = 184, so the first row
// clears it by 6 units.
constexpr float ListTop = 190.0f;
// Measured up from the panel's bottom to the pager's top: with a pager 40 high, 8 units stay free
// below it.
constexpr float PagerRise = 48.0f;
/// How much higher the pager sits while the update banner holds the bottom right.
constexpr float BannerRise = 50.0f;
constexpr float PagerHeight = 40.0f;

struct Panel {
    float X;
    float Y;
    float W;
    float H;
};

// A virtual screen of 1280 x 720 gives the full 820 x 560 panel at (230, 80); a smaller screen
// shrinks it and keeps 8 units free on each side.
Panel PanelAt() {
    const float pw = std::min(PanelMaxWidth, UiSkin::Width() - ScreenMargin);
    const float ph = std::min(PanelMaxHeight, UiSkin::Height() - ScreenMargin);
    return {(UiSkin::Width() - pw) / 2.0f, (UiSkin::Height() - ph) / 2.0f, pw, ph};
}

// FooterReserve is a static that the banner rewrites whenever it draws. For a panel at y 80 and
// 560 high the pager sits at 592, or at 542 while the content card is up.
float PagerTop(const Panel& p) {
    return p.Y + p.H - PagerRise - (UpdateBanner::FooterReserve > 0.0f ? BannerRise : 0.0f);
}

}  // namespace

RankingScreen::RankingScreen(std::shared_ptr<OnlineSession> session) : _session(std::move(session)) {}

void RankingScreen::Show() {
    _visible = true;
    _page = 0;
    _session->RefreshRanking();
}

void RankingScreen::HandleKeys() {
    if (KeyBindings::Down(KeyAction::Cancel)) {
        _visible = false;
        return;
    }
    _nav.HandleKeys();
}

// Repeats the row arithmetic of DrawBoard, so the two must change together. A 560 high panel
// leaves 512 - 6 - 190 = 316 units, which is 8 rows of 36; with the card up it is 266 units and 7
// rows.
int RankingScreen::RowsPerPage() {
    const Panel p = PanelAt();
    const float ly = p.Y + ListTop;
    return std::max(1, static_cast<int>((PagerTop(p) - 6.0f - ly) / RowHeight));
}

// Division rounded up: 17 leaders at 8 rows give (17 + 7) / 8 = 3 pages. No leaders still give one
// page, which keeps the clamp and the modulo in DrawBoard valid.
int RankingScreen::Pages(int leaders, int rows) {
    const int n = std::max(1, rows);
    return std::max(1, (std::max(0, leaders) + n - 1) / n);
}

void RankingScreen::Draw() {
    if (!_visible) {
        return;
    }
    const UiStyles& styles = UiSkin::Styles();
    const glm::vec2 screen = Gui::ScreenSize();
    Gui::DrawTexture({0.0f, 0.0f, screen.x, screen.y}, *UiSkin::Tex(BackdropColor));
    const Panel p = PanelAt();
    Gui::Box(UiSkin::R(p.X, p.Y, p.W, p.H), {}, *styles.Modal);
    _nav.Begin();
    GuiText::Label(UiSkin::V(p.X + 12.0f, p.Y + 8.0f, p.W - 140.0f, 44.0f), Loc::T("rank.title"), *styles.LabelBold);
    // The press is only remembered here and applied after the ring's End, so the rest of the pass
    // is drawn as usual.
    const bool close =
        _nav.Button(UiSkin::R(p.X + p.W - 108.0f, p.Y + 8.0f, 96.0f, 44.0f), Loc::T("ui.common.close"), *styles.Button);
    // The failure flag counts only while there is no ranking; one that is already held stays on
    // show even if a later refresh fails.
    if (!_session->Ranking.has_value()) {
        const bool failed = _session->RankingFailed;
        GuiText::Label(UiSkin::V(p.X + 16.0f, p.Y + 66.0f, p.W - 32.0f, 50.0f),
                       Loc::T(failed ? "rank.unavailable" : "rank.loading"), *styles.Label);
        const bool refresh = failed && _nav.Button(UiSkin::R(p.X + 16.0f, p.Y + 126.0f, 160.0f, 48.0f),
                                                   Loc::T("online.refresh"), *styles.Button);
        _nav.End();
        if (refresh) {
            _session->RefreshRanking();
        }
    } else {
        DrawBoard(*_session->Ranking, p.X, p.Y, p.W, p.H);
        _nav.End();
    }
    if (close) {
        _visible = false;
    }
}

void RankingScreen::DrawBoard(const RankingBoard& board, float px, float py, float pw, float ph) {
    const UiStyles& styles = UiSkin::Styles();
    const PlayerRank me = board.Me.value_or(PlayerRank{});
    ArchiveArt::Draw(UiSkin::V(px + 14.0f, py + 56.0f, 36.0f, 36.0f), me.Code);
    DrawFitted(UiSkin::V(px + 56.0f, py + 58.0f, pw - 70.0f, 36.0f),
               Loc::F("rank.my_grade", me.Label(), me.Score, me.Wins, me.Draws, me.Losses), styles.LabelBold);
    DrawFitted(UiSkin::V(px + 14.0f, py + 98.0f, pw - 28.0f, 26.0f),
               Loc::F("rank.counts", board.RegisteredPlayers, board.RankedPlayers), styles.Small);
    DrawFitted(UiSkin::V(px + 14.0f, py + 126.0f, pw - 28.0f, 28.0f), Loc::T("rank.rules"), styles.Small);
    if (!board.TutorialCompleted) {
        DrawFitted(UiSkin::V(px + 14.0f, py + 156.0f, pw - 28.0f, 28.0f), Loc::T("rank.training_required"),
                   styles.SmallBold);
    }
    const Panel panel{px, py, pw, ph};
    const float fy = PagerTop(panel);
    const float ly = py + ListTop;
    const int n = std::max(1, static_cast<int>((fy - 6.0f - ly) / RowHeight));
    const int count = static_cast<int>(board.Leaders.size());
    const int pages = Pages(count, n);
    // The page can lie past the end after SetPage, after a shorter ranking arrives or when more
    // rows fit, so it is brought back into range before it is used as an index.
    _page = std::clamp(_page, 0, pages - 1);
    if (count == 0) {
        GuiText::Label(UiSkin::V(px + 14.0f, ly, pw - 28.0f, RowHeight), Loc::T("rank.no_records"), *styles.Small);
    }
    // With 20 leaders and 8 rows, page 2 runs from 16 up to min(20, 24) = 20, and its rows are
    // placed relative to 16.
    const int first = n * _page;
    const int last = std::min(count, n * (_page + 1));
    for (int i = first; i < last; ++i) {
        DrawLeader(board.Leaders[static_cast<std::size_t>(i)], px, ly + RowHeight * static_cast<float>(i - first), pw);
    }
    const std::string label = std::to_string(_page + 1) + "/" + std::to_string(pages);
    const int step = _nav.Stepper(UiSkin::R(px + 14.0f, fy, pw - 28.0f, PagerHeight), label, *styles.SmallCenter);
    if (step != 0) {
        // Steps wrap round at both ends. The extra addition is needed because % keeps the sign in
        // C++: from page 0 of 3, a step of -1 gives (-1 + 3) % 3 = 2. The new page shows from the
        // next pass.
        _page = ((_page + step) % pages + pages) % pages;
    }
}

void RankingScreen::DrawLeader(const PlayerRank& leader, float px, float y, float pw) {
    const UiStyles& styles = UiSkin::Styles();
    ArchiveArt::Draw(UiSkin::V(px + 14.0f, y + 3.0f, 28.0f, 28.0f), leader.Code);
    const std::string nickname =
        leader.Nickname.has_value() && !leader.Nickname->empty() ? LiteralText::Of(*leader.Nickname) : "-";
    DrawFitted(UiSkin::V(px + 48.0f, y, pw - 62.0f, 34.0f),
               Loc::F("rank.leader_row", leader.Position, nickname, leader.Label(), leader.Score),
               leader.IsSelf ? styles.SmallBold : styles.Small);
}

void RankingScreen::DrawFitted(const Rect& r, std::string_view text, const TextFit::StylePtr& style) {
    TextFit::StylePtr fitted;
    // Fit returns the text and sets the style that goes with it; the label needs both, as the text
    // was measured for that font.
    const std::string shown = TextFit::Fit(style, text, r.Width, fitted);
    GuiText::Label(r, shown, *fitted);
}

}  // namespace tarvik
