/*
 * Draws the shop between rounds of an online match and sends the player's purchases and the end of
 * shopping as commands to the match client. Wallets, round results and the deadline are read from
 * the match model through the battle view; nothing here changes credits or stock itself. `CanSend`
 * decides both which buttons take input and whether `Buy` and `Finish` submit. `Draw` builds the
 * focus ring from the offers and then the done button, and `HandleKeys` drives that ring or
 * finishes directly.
 */
#include "client/app/screens/online/online_shop_screen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <utility>

#include "client/app/screens/online/i_online_battle_view.h"
#include "client/match/session/battle_session.h"
#include "client/services/online/match/match_model.h"
#include "client/services/online/match/match_sync_records.h"
#include "client/services/online/match/online_match_client.h"
#include "client/services/texts/catalog_texts.h"
#include "client/services/texts/texts.h"
#include "client/ui/input/game_input.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/literal_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "core/contracts/game_command.h"
#include "core/math/rounding.h"
#include "host/gui/gui.h"
#include "host/input/input.h"

namespace tarvik {

namespace {

constexpr Color BackdropColor{0.04f, 0.07f, 0.12f, 0.94f};
constexpr float Margin = 16.0f;
constexpr float OffersTop = 120.0f;
/// Room the title, the lines above the offers and the done row take from the offers' height.
constexpr float OffersChrome = 220.0f;
// The pitch includes the gap, so the tallest offer button is 54 - 6 = 48 units high.
constexpr float MaxRowPitch = 54.0f;
constexpr float RowGap = 6.0f;
/// The largest font, as a share of a row's height, whose line still fits inside the row's button.
constexpr float RowFontShare = 0.62f;
constexpr int Columns = 2;
constexpr float DoneWidth = 260.0f;

// A button of the focus ring that takes input only while `enabled`.
bool NavButton(MenuNav& nav, const Rect& r, std::string_view label, const GuiStyle& style, bool enabled) {
    // An outer disabled state wins over `enabled`, and it is restored for whatever is drawn next.
    const bool was = Gui::Enabled();
    Gui::SetEnabled(was && enabled);
    const bool pressed = nav.Button(r, label, style);
    Gui::SetEnabled(was);
    return pressed && enabled && was;
}

// The count stored for `id`, 0 when missing.
int Count(const WireJson::CountMap* counts, const std::string& id) {
    // A null map reads like an empty one.
    if (counts == nullptr) {
        return 0;
    }
    const auto found = counts->find(id);
    return found != counts->end() ? found->second : 0;
}

// Seconds rounded up to whole ones, 0 for the past.
int WholeSecondsLeft(double seconds) {
    // A remainder of 12.1 shows as 13, so 0 appears only when the time is up. The limit is tested
    // before the cast because converting a double beyond the range of int is undefined.
    const double up = std::max(0.0, std::ceil(seconds));
    return up >= static_cast<double>(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                      : static_cast<int>(up);
}

// Set points as whole hundredths, halves to even.
long long Hundredths(double points) {
    // 1.25 points become 125, and 0.125 gives 12.5, which rounds to the even 12. Values that are
    // not finite become 0, and the clamp keeps the cast within the range of long long.
    const double h = RoundHalfEven(points * 100.0);
    if (!std::isfinite(h)) {
        return 0;
    }
    return static_cast<long long>(std::clamp(h, -1e15, 1e15));
}

}  // namespace

OnlineShopScreen::OnlineShopScreen(IOnlineBattleView& ob) : _ob(ob) {}

// Null without a match model or when the player's seat has no wallet. It is looked up again by
// each caller instead of being stored, so no pointer outlives a change of the model.
const WalletView* OnlineShopScreen::Wallet() const {
    const MatchModel* model = _ob.Model();
    return model != nullptr ? model->WalletOf(_ob.MySeat()) : nullptr;
}

bool OnlineShopScreen::Finished() const {
    const WalletView* wallet = Wallet();
    return wallet != nullptr && wallet->Finished;
}

// The one gate for both commands: it needs an unfinished wallet, no command still pending, a
// player who is not spectating and no outstanding claim. A pending command therefore blocks the
// next purchase too.
bool OnlineShopScreen::CanSend() const {
    const WalletView* wallet = Wallet();
    const OnlineMatchClient& c = _ob.Client();
    return wallet != nullptr && !wallet->Finished && c.Pending == nullptr && !_ob.Spectating() && !c.NeedsClaim;
}

const std::vector<ShopOffer>& OnlineShopScreen::Offers() {
    // The list is kept from the first time the session's rules are available. Until then an empty
    // list is returned and nothing is kept, so a later call tries again.
    if (_offers.has_value()) {
        return *_offers;
    }
    const BattleSession* session = _ob.Session();
    if (session == nullptr || session->Rules == nullptr) {
        _none.clear();
        return _none;
    }
    // Bounds the seat count to 2..1024 before the rules see it: an empty seat list counts as 2,
    // and 5000 seats as 1024.
    const int seats = static_cast<int>(std::min<std::size_t>(_ob.Client().Seats.size(), 1024));
    _offers = ShopRules::Offers(*session->Rules, std::max(2, seats));
    return *_offers;
}

bool OnlineShopScreen::Buy(const ShopOffer* offer) {
    // Checks everything again instead of relying on the disabled button. Credits equal to the
    // price are enough.
    const WalletView* wallet = Wallet();
    if (offer == nullptr || !CanSend() || wallet == nullptr || wallet->Credits < offer->Price) {
        return false;
    }
    if (!_ob.Client().Submit(BuyCommand(_ob.MySeat(), offer->Id, 1))) {
        return false;
    }
    // Counts only purchases the client accepted for sending; the credits and the owned number
    // change when the model's wallet does.
    ++_buys;
    return true;
}

// True means the command was submitted, not that shopping is over: `Finished` keeps reading the
// wallet.
bool OnlineShopScreen::Finish() {
    if (!CanSend()) {
        return false;
    }
    FinishShoppingCommand finish;
    finish.Seat = _ob.MySeat();
    return _ob.Client().Submit(finish);
}

void OnlineShopScreen::HandleKeys() {
    // F skips the ring's keys for that frame, even when `Finish` refuses because nothing can be
    // sent.
    if (GameInput::Down(Key::F)) {
        Finish();
        return;
    }
    _nav.HandleKeys();
}

void OnlineShopScreen::Draw() {
    const UiStyles& styles = UiSkin::Styles();
    const float w = UiSkin::Width();
    const float h = UiSkin::Height();
    const glm::vec2 screen = Gui::ScreenSize();
    Gui::DrawTexture({0.0f, 0.0f, screen.x, screen.y}, *UiSkin::Tex(BackdropColor));
    const MatchModel* model = _ob.Model();
    // NaN stands for "no time to show", so the title then leaves out the remaining seconds.
    const double seconds =
        model != nullptr ? _ob.Client().SecondsUntil(model->DeadlineAt) : std::numeric_limits<double>::quiet_NaN();
    const std::string time =
        std::isnan(seconds) ? std::string() : "   " + Loc::F("hud.time_left", WholeSecondsLeft(seconds));
    const std::string round =
        model != nullptr ? Loc::F("ui.b.oshop.round", model->RoundNo, model->RoundLimit) : Loc::T("match.shop");
    TextFit::Label(UiSkin::V(Margin, 10.0f, w - 2.0f * Margin, 40.0f), "<b>" + round + "</b>" + time, styles.Label);
    TextFit::Label(UiSkin::V(Margin, 50.0f, w - 2.0f * Margin, 30.0f), RoundLine(), styles.Small);
    TextFit::Label(UiSkin::V(Margin, 82.0f, w - 2.0f * Margin, 30.0f), WalletLine(), styles.Label);
    _nav.Begin();
    DrawOffers(w, h);
    // The right edge is w - 276 + 260 = w - 16, in line with the margin.
    const Rect doneRect = UiSkin::R(w - 276.0f, h - 70.0f, DoneWidth, 56.0f);
    const std::string done = Loc::T("online.shopping_done");
    const bool finish = NavButton(_nav, doneRect, done, *TextFit::Style(styles.Big, done, doneRect.Width), CanSend());
    _nav.End();
    TextWrap::Label(UiSkin::V(LeftReserve + Margin, h - 66.0f, w - 310.0f - LeftReserve, 50.0f),
                    Others() + "\n" + Loc::T("ui.b.oshop.auto_finish"), *styles.SmallWrap);
    // Submitted only after the ring is closed and the remaining text drawn, so the whole pass
    // shows one state.
    if (finish) {
        Finish();
    }
}

void OnlineShopScreen::DrawOffers(float w, float h) {
    const std::vector<ShopOffer>& offers = Offers();
    const WalletView* wallet = Wallet();
    const int n = static_cast<int>(offers.size());
    // Two columns right of the chat; the rows shrink until the last one ends above the done button.
    const int rows = (n + Columns - 1) / Columns;
    // With h = 720 and 20 offers, 10 rows share 500 units: the pitch is 50, each button is 44 high
    // and the last ends at 614, above the done button at 650. The lower bound of 1 avoids dividing
    // by zero without offers.
    const float pitch = std::min(MaxRowPitch, (h - OffersChrome) / static_cast<float>(std::max(1, rows)));
    const float left = LeftReserve + Margin;
    // Takes off the gap between the two columns and the right margin, so the second column ends at
    // w - 16.
    const float b = (w - left - Margin * static_cast<float>(Columns)) / static_cast<float>(Columns);
    const TextFit::StylePtr& style = RowStyle((pitch - RowGap) * UiSkin::Scale());
    const bool canSend = CanSend();
    // The press is remembered and bought after the loop, so `wallet` and `canSend` hold for each
    // row and at most one command leaves per pass.
    int bought = -1;
    for (int i = 0; i < n; ++i) {
        const ShopOffer& o = offers[static_cast<std::size_t>(i)];
        const std::string name = o.IsItem ? CatalogTexts::ItemName(o.Id) : CatalogTexts::WeaponName(o.Id);
        // Items and weapon ammunition are counted in separate maps of the wallet, and the offer's
        // kind picks the map.
        const int owned = wallet != nullptr ? Count(o.IsItem ? &wallet->Items : &wallet->Ammo, o.Id) : 0;
        const std::string label = Loc::F("ui.b.oshop.offer", name, o.PackSize, o.Price, owned);
        const int row = i / Columns;
        const Rect r = UiSkin::R(left + (b + Margin) * static_cast<float>(i % Columns),
                                 OffersTop + pitch * static_cast<float>(row), b, pitch - RowGap);
        TextFit::StylePtr fitted;
        const std::string shown = TextFit::Fit(style, label, r.Width, fitted);
        const bool affordable = wallet != nullptr && wallet->Credits >= o.Price;
        if (NavButton(_nav, r, shown, *fitted, canSend && affordable)) {
            bought = i;
        }
    }
    if (bought >= 0) {
        Buy(&offers[static_cast<std::size_t>(bought)]);
    }
}

const TextFit::StylePtr& OnlineShopScreen::RowStyle(float rowPx) {
    const TextFit::StylePtr& button = UiSkin::Styles().Button;
    // Truncates and never goes below 1: a button 44 pixels high gives 27.28, so size 27.
    const int size = std::max(1, static_cast<int>(rowPx * RowFontShare));
    // The skin's own button style is used as long as it fits; a smaller copy is made only for
    // tighter rows.
    if (size >= button->FontSize) {
        return button;
    }
    // The copy is kept until the size or the skin's button style changes, so rows don't allocate a
    // new style in each pass.
    if (_rowStyle == nullptr || _rowStyleBase != button || _rowStyle->FontSize != size) {
        auto copy = std::make_shared<GuiStyle>(*button);
        copy->FontSize = size;
        copy->WordWrap = false;
        _rowStyle = std::move(copy);
        _rowStyleBase = button;
    }
    return _rowStyle;
}

std::string OnlineShopScreen::WalletLine() const {
    const WalletView* wallet = Wallet();
    std::string line;
    // A missing wallet reads as spectating.
    if (wallet != nullptr) {
        line = Loc::F("ui.b.oshop.credits", wallet->Credits);
        if (wallet->Finished) {
            line += Loc::T("ui.b.oshop.finished_tag");
        }
    } else {
        line = Loc::T("ui.b.oshop.spectating");
    }
    const MatchModel* model = _ob.Model();
    if (model == nullptr) {
        return line;
    }
    const int seat = _ob.MySeat();
    const auto payout = std::find_if(model->Payouts.begin(), model->Payouts.end(),
                                     [seat](const PayoutView& p) { return p.Seat == seat; });
    // The breakdown is added only when the model holds a payout for this seat; otherwise the line
    // ends after the credits.
    if (payout != model->Payouts.end()) {
        line += " · " + Loc::F("shop.payout.line", payout->Base, payout->Damage, payout->Kills, payout->Cells,
                               payout->EnvKills, payout->Repair, payout->Interest, payout->CatchUp, payout->Trick,
                               payout->Total);
    }
    return line;
}

std::string OnlineShopScreen::RoundLine() const {
    const RoundView* round = _ob.PresentedRound();
    // Empty until there is a round to present and its placements are known.
    if (round == nullptr || !round->Placements.has_value()) {
        return {};
    }
    const std::vector<std::int32_t>& places = *round->Placements;
    std::string parts;
    // No battle has more seats than the model keeps; a longer list from the server is not read past them.
    const std::size_t seats = std::min(places.size(), static_cast<std::size_t>(MatchModel::MaxSeats));
    for (std::size_t s = 0; s < seats; ++s) {
        // The index is the seat number in both lists. The points may be missing or shorter than
        // the placements, and such seats show 0.
        const double points =
            round->SetPoints.has_value() && s < round->SetPoints->size() ? (*round->SetPoints)[s] : 0.0;
        const std::string part = Loc::F("ui.b.oshop.place_total", LiteralText::Of(_ob.SeatName(static_cast<int>(s))),
                                        Texts::Place(places[s]), Hundredths(points));
        parts += (parts.empty() ? "" : " · ") + part;
    }
    std::string line = Loc::F("ui.b.oshop.round_result", round->RoundNo, parts);
    const MatchModel* model = _ob.Model();
    // A negative bounty seat means there is no bounty to announce.
    if (model != nullptr && model->BountySeat >= 0) {
        line +=
            " · " + Loc::F("shop.bounty.line", LiteralText::Of(_ob.SeatName(model->BountySeat)), model->BountyAmount);
    }
    return line;
}

std::string OnlineShopScreen::Others() const {
    const MatchModel* model = _ob.Model();
    if (model == nullptr) {
        return {};
    }
    std::string line;
    for (const WalletView& wallet : model->Wallets) {
        // The player's own state is already in the wallet line, so only the other seats are listed
        // here.
        if (wallet.Seat == _ob.MySeat()) {
            continue;
        }
        const std::string part = Loc::F(wallet.Finished ? "ui.b.oshop.other_done" : "ui.b.oshop.other_shopping",
                                        LiteralText::Of(_ob.SeatName(wallet.Seat)));
        line += (line.empty() ? "" : " · ") + part;
    }
    return line;
}

}  // namespace tarvik
