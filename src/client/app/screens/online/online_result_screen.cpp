/*
 * Draws the panel at the end of a round or match and turns its keys and buttons into leaving,
 * hiding or showing. Draw takes the final and round results from the battle view, makes a headline
 * and keeps the seat rows until their key changes. HandleKeys and Draw share the focus ring and
 * the hidden flag, and both let the award ceremony go first. Final() decides when leaving is
 * possible; until then a waiting text stands where the buttons go. After the end, the archive
 * gains for this match are looked up in the hub's session and drawn under the rows.
 */
#include "client/app/screens/online/online_result_screen.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "client/app/archive/art/archive_reveal.h"
#include "client/app/screens/online/i_online_battle_view.h"
#include "client/app/screens/online/i_online_screen_host.h"
#include "client/app/screens/online/online_screen.h"
#include "client/services/archive/archive_discovery.h"
#include "client/services/archive/award_ceremony.h"
#include "client/services/online/match/match_model.h"
#include "client/services/online/match/match_sync_records.h"
#include "client/services/online/match/online_match_client.h"
#include "client/services/online/online_session.h"
#include "client/services/texts/texts.h"
#include "client/ui/input/game_input.h"
#include "client/ui/input/key_bindings.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/literal_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "core/math/rounding.h"
#include "host/gui/gui.h"
#include "host/input/input.h"

namespace tarvik {

namespace {

// Rows start 84 below the panel's top and step by 32, so eight of them end at 84 + 8 × 32 = 340.
// In a panel 420 high the gains must stop at 420 - 76 = 344, six units above the buttons at 350.
constexpr float RowsTop = 84.0f;
constexpr float RowPitch = 32.0f;
constexpr float RowWidth = 600.0f;
constexpr float RevealWidth = 592.0f;
/// Room kept under the gains for the buttons.
constexpr float ButtonsRoom = 76.0f;
constexpr float ButtonsRise = 70.0f;
/// Kept free around the panel: in all, between its top and bottom and the screen's edges; and above the ribbon's band.
constexpr float ScreenMargin = 8.0f;
constexpr float BandGap = 4.0f;

// A button of the focus ring.
bool NavButton(MenuNav& nav, const Rect& r, std::string_view label, const TextFit::StylePtr& style) {
    TextFit::StylePtr fitted;
    const std::string shown = TextFit::Fit(style, label, r.Width, fitted);
    return nav.Button(r, shown, *fitted);
}

// Folds the ASCII letters only, whatever the locale. The size test comes first because std::equal
// would otherwise read past the end of a shorter b.
bool SameIdIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

}  // namespace

OnlineResultScreen::OnlineResultScreen(IOnlineScreenHost& app, IOnlineBattleView& ob) : _app(app), _ob(ob) {}

bool OnlineResultScreen::Final() const {
    if (_ob.PresentedFinal() != nullptr) {
        return true;
    }
    const MatchModel* model = _ob.Model();
    // An ended model alone is not enough: the view must also have caught up, so the way out does
    // not appear while something is still to be presented.
    return model != nullptr && model->IsEnded() && _ob.CaughtUp();
}

void OnlineResultScreen::HandleKeys() {
    if (AwardCeremony::HandleKeys()) {
        return;
    }
    // Cancel before the end is not used up here; it falls through to the H test and then to the
    // focus ring.
    if (KeyBindings::Down(KeyAction::Cancel) && Final()) {
        _app.LeaveOnlineMatch();
    } else if (GameInput::Down(Key::H)) {
        _hidden = !_hidden;
    } else {
        _nav.HandleKeys();
    }
}

const FinalView* OnlineResultScreen::FinalResult() const {
    if (const FinalView* presented = _ob.PresentedFinal()) {
        return presented;
    }
    const MatchModel* model = _ob.Model();
    return model != nullptr ? model->Final.get() : nullptr;
}

Rect OnlineResultScreen::PanelBounds(float w, float h) {
    float height = std::min(PanelHeight, h - ScreenMargin);
    float top = (h - height) / 2.0f;
    const float band = h - AwardCeremony::BottomBand - BandGap;
    // A canvas 720 high first gives top 150 and bottom 570. If that bottom lies below the band,
    // the panel is centred again in the space above it: with the band at 300 the height becomes
    // 296 and the top 2, so it ends at 298.
    if (top + height > band) {
        height = std::min(PanelHeight, band - ScreenMargin / 2.0f);
        top = (band - height) / 2.0f;
    }
    return {(w - PanelWidth) / 2.0f, top, PanelWidth, height};
}

void OnlineResultScreen::Draw() {
    if (AwardCeremony::DrawIfActive(_hidden, PanelHeight, LeftReserve)) {
        return;
    }
    const UiStyles& styles = UiSkin::Styles();
    const float w = UiSkin::Width();
    const float h = UiSkin::Height();
    const float cx = w / 2.0f;
    _nav.Begin();
    // Hidden, the ring holds just the button that brings the panel back. Begin has already run, so
    // this path needs its own End before it returns.
    if (_hidden) {
        const bool show = NavButton(_nav, UiSkin::R(cx - 110.0f, h - 70.0f, 220.0f, 52.0f), Loc::T("ui.b.result.show"),
                                    styles.Button);
        _nav.End();
        if (show) {
            _hidden = false;
        }
        return;
    }
    const Rect p = PanelBounds(w, h);
    Gui::Box(UiSkin::R(p.X, p.Y, p.Width, p.Height), {}, *styles.Modal);
    const FinalView* final = FinalResult();
    const RoundView* round = _ob.PresentedRound();
    std::string headline;
    if (final != nullptr) {
        headline = Headline(*final);
    } else if (round != nullptr) {
        headline = Loc::F("ui.b.result.round_over", round->RoundNo);
    } else {
        headline = Loc::T("ui.b.result.round_over_plain");
    }
    GuiText::Label(UiSkin::V(p.X, p.Y + 8.0f, p.Width, 44.0f), "<b>" + headline + "</b>", *styles.Center);
    if (final != nullptr && final->Reason.has_value() && !final->Reason->empty()) {
        GuiText::Label(UiSkin::V(p.X, p.Y + 50.0f, p.Width, 26.0f), Texts::ResultReason(*final->Reason),
                       *styles.SmallCenter);
    }
    float y = p.Y + RowsTop;
    // The rows are made again only when the results or the language change, not in every frame.
    const RowsKey key{final,          round,
                      _ob.Model(),    _ob.Model() != nullptr ? _ob.Model()->Version : -1,
                      Loc::Version(), _ob.Client().Seats.size()};
    // The flag forces the first build whatever the key holds. The results and the model are
    // compared by address, and the model's Version is what tells two states of the same model
    // apart. Anything new that Rows() comes to depend on belongs in the key, or old rows stay up.
    if (!_rowsBuilt || !(key == _rowsKey)) {
        _rowsBuilt = true;
        _rowsKey = key;
        _rows = Rows(final, round);
    }
    for (const std::string& row : _rows) {
        const Rect r = UiSkin::V(p.X + 24.0f, y, std::min(RowWidth, p.Width - 40.0f), 30.0f);
        TextFit::StylePtr fitted;
        const std::string shown = TextFit::Fit(styles.Small, row, r.Width, fitted);
        GuiText::Label(r, shown, *fitted);
        y += RowPitch;
    }
    const bool finished = Final();
    // Here y lies just below the last row, so the gains move down with the number of seats.
    if (finished) {
        DrawArchiveReveal(p.X + 24.0f, y, p.Y + p.Height - ButtonsRoom);
    }
    const float b = p.Y + p.Height - ButtonsRise;
    bool leave = false;
    bool view = false;
    if (finished) {
        leave = NavButton(_nav, UiSkin::R(cx - 230.0f, b, 220.0f, 52.0f), Loc::T("online.to_lobby"), styles.Big);
        view = NavButton(_nav, UiSkin::R(cx + 10.0f, b, 220.0f, 52.0f), Loc::T("ui.b.result.view_map"), styles.Button);
    } else {
        GuiText::Label(UiSkin::V(p.X + 24.0f, b, RowWidth, 50.0f), Loc::T("ui.b.result.waiting_shop"),
                       *styles.SmallCenter);
    }
    _nav.End();
    // Clicks are acted on after End, with leaving last, so the ring is closed and nothing of this
    // screen is touched after LeaveOnlineMatch.
    if (view) {
        _hidden = true;
    }
    if (leave) {
        _app.LeaveOnlineMatch();
    }
}

std::string OnlineResultScreen::Headline(const FinalView& f) const {
    const std::optional<std::string> outcome = f.OutcomeOf(_ob.MySeat());
    // An empty optional equals none of the three words, so a seat without an outcome falls through
    // to the neutral headline.
    if (outcome == "win") {
        return Loc::T("match.win");
    }
    if (outcome == "draw") {
        return Loc::T("match.draw");
    }
    if (outcome == "loss") {
        return Loc::T("match.lose");
    }
    return Loc::T("hud.match_over");
}

int OnlineResultScreen::Place(const FinalView* f, const RoundView* r, int seat) {
    if (f != nullptr && f->PlacementOf(seat) > 0) {
        return f->PlacementOf(seat);
    }
    // The negative test must precede the cast, which would turn -1 into a huge index. With round
    // placings {2, 1} and no final, seat 1 gets 1 and seat 2 gets NoPlace.
    if (r == nullptr || !r->Placements.has_value() || seat < 0 ||
        static_cast<std::size_t>(seat) >= r->Placements->size()) {
        return NoPlace;
    }
    return (*r->Placements)[static_cast<std::size_t>(seat)];
}

std::string OnlineResultScreen::Pts(double p) {
    // 0.125 becomes 12.5 and gives "12", while 0.375 becomes 37.5 and gives "38".
    const float hundredths = RoundHalfEven(static_cast<float>(p * 100.0));
    // Converting NaN, infinity or a value beyond long long to an integer is undefined, hence this
    // test and the clamp below.
    if (!std::isfinite(hundredths)) {
        return "0";
    }
    return std::to_string(static_cast<long long>(std::clamp(hundredths, -1e15f, 1e15f)));
}

std::vector<std::string> OnlineResultScreen::Rows(const FinalView* f, const RoundView* r) const {
    const MatchModel* model = _ob.Model();
    const std::size_t n = std::min(_ob.Client().Seats.size(), static_cast<std::size_t>(MatchModel::MaxSeats));
    std::vector<int> seats(n);
    std::iota(seats.begin(), seats.end(), 0);
    // Being stable, the sort leaves seats with equal places in seat order, including those that
    // all share NoPlace.
    std::stable_sort(seats.begin(), seats.end(), [&](int a, int b) { return Place(f, r, a) < Place(f, r, b); });
    const bool series = model != nullptr && model->RoundLimit > 1;
    std::vector<std::string> rows;
    rows.reserve(n);
    for (const int seat : seats) {
        const auto index = static_cast<std::size_t>(seat);
        // A round without points, or with fewer entries than seats, counts as 0 for the seat.
        const double q = r != nullptr && r->Points.has_value() && index < r->Points->size() ? (*r->Points)[index] : 0.0;
        double t = 0.0;
        if (f != nullptr) {
            t = f->PointsOf(seat);
        } else if (model != nullptr) {
            t = model->SetPointsOf(seat);
        }
        std::string points;
        // A series shows the round's points and the running total: 1.5 in the round and 4 in all
        // give "150" and "400". A single round shows one figure, the final total once there is
        // one.
        if (series) {
            points = Loc::F("ui.b.result.round_series", Pts(q), Pts(t));
        } else {
            points = Loc::F("ui.b.common.points", Pts(f != nullptr ? t : q));
        }
        std::string line =
            Texts::Place(Place(f, r, seat)) + "  " + LiteralText::Of(_ob.FullSeatName(seat)) + "   " + points;
        if (model != nullptr && model->IsForfeited(seat)) {
            line += "  (" + Loc::T("hud.forfeit") + ")";
        }
        // The bold tags go on last so that they enclose the forfeit mark too.
        if (seat == _ob.MySeat()) {
            line.insert(0, "<b>");
            line += "</b>";
        }
        rows.push_back(std::move(line));
    }
    return rows;
}

void OnlineResultScreen::DrawArchiveReveal(float x0, float& y0, float maxY) {
    const OnlineScreen* hub = _app.Online();
    const std::shared_ptr<OnlineSession> session = hub != nullptr ? hub->Session() : nullptr;
    if (session == nullptr || !session->SignedIn()) {
        return;
    }
    // The flag is set only once a signed-in session exists, so earlier frames do not use up the
    // one request this screen makes.
    if (!_discoveriesAsked) {
        _discoveriesAsked = true;
        session->RefreshDiscoveries();
        session->RefreshArchive();
    }
    const std::string& matchId = _ob.Client().MatchId;
    const ArchiveDiscovery* found = nullptr;
    // The search runs on every call, so an entry that reaches the list later is still picked up.
    // There is no break: of several matching entries the last one is drawn.
    for (const ArchiveDiscovery& d : session->ArchiveDiscoveries) {
        if (SameIdIgnoringCase(d.MatchId, matchId) && !d.Forfeited && d.Xp >= 1) {
            found = &d;
        }
    }
    if (found != nullptr) {
        ArchiveReveal::Draw(x0, y0, RevealWidth, maxY, found);
    }
}

}  // namespace tarvik
