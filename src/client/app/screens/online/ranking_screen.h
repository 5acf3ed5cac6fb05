#pragma once

#include <memory>
#include <string_view>

#include "client/ui/kit/menu_nav.h"
#include "client/ui/kit/text_fit.h"
#include "host/gui/rect.h"

namespace tarvik {

class OnlineSession;
struct PlayerRank;
struct RankingBoard;

/// The paged leaderboard modal of online play, opened from the hub: the player's own grade and record, the player
/// counts, the ranking rules, a note while the tutorial is still due, and the leaders one page at a time. Players'
/// nicknames are drawn as written, never as markup. Virtual units. Main thread only.
class RankingScreen {
public:
    /// Height of one leader row.
    static constexpr float RowHeight = 36.0f;

    explicit RankingScreen(std::shared_ptr<OnlineSession> session);

    [[nodiscard]] bool Visible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }
    /// Opens on the first page and asks the session for a fresh ranking.
    void Show();
    void Hide() { _visible = false; }
    /// Cancel closes the modal; otherwise the focus ring (left and right step the page).
    void HandleKeys();
    /// Nothing while closed.
    void Draw();

    /// The shown page, from 0.
    [[nodiscard]] int Page() const { return _page; }
    void SetPage(int page) { _page = page; }
    /// Leader rows that fit on a page of a panel at the current screen size; at least 1.
    [[nodiscard]] static int RowsPerPage();
    /// Pages for that many leaders with `rows` to a page; at least 1.
    [[nodiscard]] static int Pages(int leaders, int rows);
    [[nodiscard]] MenuNav& Nav() { return _nav; }

private:
    /// Draws the text fitted to the rectangle's width (a smaller font, else cut).
    static void DrawFitted(const Rect& r, std::string_view text, const TextFit::StylePtr& style);
    void DrawBoard(const RankingBoard& board, float px, float py, float pw, float ph);
    static void DrawLeader(const PlayerRank& leader, float px, float y, float pw);

    std::shared_ptr<OnlineSession> _session;
    MenuNav _nav;
    int _page = 0;
    bool _visible = false;
};

}  // namespace tarvik
