/*
 * Runs a shop phase in which computer seats buy during construction and human seats then take
 * turns on one screen. Each turn may begin with a handoff page and, when the shop timer is on,
 * ends at a deadline. Update watches the deadlines, HandleKeys reads the keys, and Draw both
 * paints and reacts to clicks, with purchases and transfers going through the shared MatchSet.
 * Shown texts are cached and rebuilt when the language, seat or credits they depend on change.
 * After the last human, or from the summary page when there is none, Continue finishes the
 * remaining seats and hands control to the app.
 */
#include "client/app/screens/shop_screen.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "client/app/game_app.h"
#include "client/app/screens/controls_guide.h"
#include "client/app/screens/icons.h"
#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "client/services/archive/round_recap.h"
#include "client/services/feel/shop_juice.h"
#include "client/services/texts/catalog_texts.h"
#include "client/services/texts/texts.h"
#include "client/ui/input/game_input.h"
#include "client/ui/input/key_bindings.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/seat_colors.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "core/battle/economy/seat_wallet.h"
#include "core/battle/economy/set_economy.h"
#include "core/battle/setup/mutator.h"
#include "core/rules/item_catalog.h"
#include "core/rules/ruleset.h"
#include "core/rules/weapon_catalog.h"
#include "host/app/time.h"
#include "host/gui/gui.h"

namespace tarvik {

namespace {

constexpr Color Backdrop{0.03f, 0.06f, 0.12f, 0.85f};
// The offers stand in two columns this far apart, each row at most this tall.
constexpr int OfferColumns = 2;
constexpr float OfferGap = 8.0f;
constexpr float MaxOfferRow = 54.0f;

// The deadlines of turns, toasts, leaving and automatic continuing are all points on this one
// clock, so they compare directly with each other.
float Now() {
    return static_cast<float>(Time::UnscaledNow());
}

// An id that is not a weapon is taken to be an item, so callers need not know the kind.
std::string DisplayName(std::string_view id) {
    return CatalogTexts::IsWeapon(id) ? CatalogTexts::WeaponName(id) : CatalogTexts::ItemName(id);
}

// Coloured refusal texts by error code, valid only for the language version in Loc. The starting
// value of -1 marks a cache that has not been filled for a version yet.
struct ReasonTexts {
    std::unordered_map<std::string, std::string> Texts;
    int Loc = -1;
};

// One cache serves every ShopScreen and lives until the program ends, so a new shop phase can
// reuse the texts.
ReasonTexts& Reasons() {
    static ReasonTexts reasons;
    return reasons;
}

}  // namespace

// The order matters: offers get their tabs first, computer seats shop in seat order next, and only
// then does the first human turn start, so its clock is not used up by the setup.
ShopScreen::ShopScreen(GameApp& app, MatchSet& set) : _app(app), _set(set) {
    _nav.LeftRightMoves = true;
    const MatchConfig& cfg = _set.Config();
    _offers = ShopRules::Offers(*_set.Rules(), cfg.PlayerCount);
    // The value -1 means no tab. A weapon that is missing from the catalog, or whose tier is not
    // in Tiers, keeps it and so never appears in the offer list.
    _tabOf.resize(_offers.size(), -1);
    for (std::size_t i = 0; i < _offers.size(); ++i) {
        const ShopOffer& offer = _offers[i];
        if (offer.IsItem) {
            _tabOf[i] = ItemTab();
            continue;
        }
        if (const WeaponDef* weapon = _set.Rules()->Weapons->TryGet(offer.Id)) {
            for (std::size_t t = 0; t < CatalogTexts::Tiers.size(); ++t) {
                if (CatalogTexts::Tiers[t] == weapon->Tier) {
                    _tabOf[i] = static_cast<int>(t);
                }
            }
        }
    }
    for (int seat = 0; seat < cfg.PlayerCount; ++seat) {
        if (!cfg.IsAi(seat)) {
            // Humans are collected in ascending seat order, and this is also the order of their
            // turns. With seats 0 and 2 human, _turn 0 is seat 0 and _turn 1 is seat 2.
            _humans.push_back(seat);
            continue;
        }
        // The purchases are made here, not when the summary is drawn. The log line only records
        // their names, in the language active at this moment.
        const std::vector<std::string> bought = AiShopper::Shop(_set, seat);
        std::string line = Texts::SeatName(seat, true) + ": ";
        if (bought.empty()) {
            line += Loc::T("ui.b.shop.ai_none");
        } else {
            for (std::size_t i = 0; i < bought.size(); ++i) {
                line += (i > 0 ? ", " : "") + DisplayName(bought[i]);
            }
        }
        _aiLog.push_back(std::move(line));
    }
    // With no human there is nobody to press Done, so the summary page gets a time limit that
    // Update enforces.
    if (_humans.empty()) {
        _autoContinueAt = Now() + AutoContinueSeconds;
    }
    // The first turn skips the handoff page, since nobody else has shopped on the screen before
    // it.
    StartSeat(false);
}

int ShopScreen::TabCount() {
    return static_cast<int>(CatalogTexts::Tiers.size()) + 1;
}

// Any index outside the offers, including the -1 used for no selection, gives -1, so callers can
// pass a selection without checking it.
int ShopScreen::TabOf(int offer) const {
    return offer >= 0 && offer < static_cast<int>(_tabOf.size()) ? _tabOf[static_cast<std::size_t>(offer)] : -1;
}

// Gives -1 once every human has had a turn, and from the start when there are none. Draw, Update
// and FinishSeat all use this to tell that no turn is running.
int ShopScreen::CurrentSeat() const {
    return _turn < static_cast<int>(_humans.size()) ? _humans[static_cast<std::size_t>(_turn)] : -1;
}

// While the handoff page is up the full time is reported, because AcknowledgeHandoff restarts the
// clock anyway.
float ShopScreen::SecondsLeft() const {
    return _handoff ? static_cast<float>(SeatSeconds) : std::max(0.0f, _deadline - Now());
}

bool ShopScreen::Done() const {
    return _set.Economy() != nullptr && _set.Economy()->AllFinished();
}

void ShopScreen::SetTab(int tab) {
    // The remainder is taken twice because % keeps the sign in C++. With five tabs, stepping back
    // from tab 0 gives -1, then -1 + 5 = 4, the last tab; stepping on from tab 4 gives 5, which
    // becomes 0.
    _tab = ((tab % TabCount()) + TabCount()) % TabCount();
    // The tab buttons are the first controls Draw passes to _nav, so a tab's number is also its
    // focus index. Putting another control before them would break this.
    _nav.SetFocus(_tab);
    _selected = -1;
}

// Sets the tab directly, since SetTab would clear the selection just made. An unknown id changes
// nothing.
void ShopScreen::SelectOffer(std::string_view id) {
    for (std::size_t i = 0; i < _offers.size(); ++i) {
        if (_offers[i].Id != id) {
            continue;
        }
        _selected = static_cast<int>(i);
        if (_offers[i].IsItem) {
            _tab = ItemTab();
        } else if (const WeaponDef* weapon = _set.Rules()->Weapons->TryGet(id)) {
            _tab = CatalogTexts::TierIndex(weapon->Tier);
        }
        return;
    }
}

void ShopScreen::StartSeat(bool handoff) {
    // The page needs three things: a caller that asks for it, the setting, and a second human to
    // hand the device to.
    _handoff = handoff && _set.Config().PassDevicePrompt && _humans.size() > 1;
    // This deadline counts at once only without a handoff page; otherwise Update ignores it and
    // AcknowledgeHandoff sets a new one.
    _deadline = Now() + static_cast<float>(SeatSeconds);
    _nav.SetFocus(0);
    _selected = -1;
    InvalidateRows();
}

// Used by both the Done button and the timeout. Calling it when no turn is running does nothing.
void ShopScreen::FinishSeat() {
    const int seat = CurrentSeat();
    if (seat < 0) {
        return;
    }
    (void)_set.Finish(seat);
    // The turn must advance before CurrentSeat is asked again, as that answer decides between the
    // next human and the end of the phase.
    ++_turn;
    if (CurrentSeat() < 0) {
        Continue();
    } else {
        StartSeat(true);
    }
}

void ShopScreen::AcknowledgeHandoff() {
    _handoff = false;
    _deadline = Now() + static_cast<float>(SeatSeconds);
}

void ShopScreen::Toast(std::string text) {
    _toast = std::move(text);
    _toastUntil = Now() + ToastSeconds;
}

// Closes the phase from either the last human's turn or the summary page. Seats with a wallet that
// have not finished are finished first, so the app takes over only after that.
void ShopScreen::Continue() {
    // A value of -1 fails the test for > 0 in Update, so the automatic continue cannot fire a
    // second time.
    _autoContinueAt = -1;
    if (SetEconomy* economy = _set.Economy()) {
        for (int seat = 0; seat < _set.Config().PlayerCount; ++seat) {
            const SeatWallet* wallet = economy->Wallet(seat);
            if (wallet != nullptr && !wallet->FinishedShopping) {
                (void)_set.Finish(seat);
            }
        }
    }
    _app.ContinueAfterShop();
}

void ShopScreen::Update() {
    const float now = Now();
    // Checked before the turn deadline and followed by a return, so one update never ends the
    // phase twice.
    if (_autoContinueAt > 0 && now >= _autoContinueAt) {
        Continue();
        return;
    }
    // A timeout ends the turn just as Done does, keeping what was bought. The clock is ignored
    // during the handoff page, so the next player loses no time while the device changes hands.
    if (CurrentSeat() >= 0 && !_handoff && _set.Config().ShopTimer && now >= _deadline) {
        FinishSeat();
    }
}

// Leaving takes two requests within LeaveSeconds. The first arms it and shows a prompt; a second
// one that comes too late counts as a first one again.
void ShopScreen::LeaveRequest() {
    const float now = Now();
    if (_leaveArmedUntil >= 0 && now <= _leaveArmedUntil) {
        _app.ExitToTitle();
        return;
    }
    _leaveArmedUntil = now + LeaveSeconds;
    Toast(Loc::T("ui.b.shop.leave_confirm"));
}

void ShopScreen::HandleKeys() {
    // Cancel is read before the handoff test, so the shop can be left from that page too.
    if (KeyBindings::Down(KeyAction::Cancel)) {
        LeaveRequest();
        return;
    }
    // The handoff page takes only confirm or space; the return keeps tab and focus keys from
    // acting on the offers behind it.
    if (InHandoff()) {
        if (KeyBindings::Down(KeyAction::Confirm) || GameInput::Down(Key::Space)) {
            AcknowledgeHandoff();
        }
        return;
    }
    // Every press turns a tab, however many quick taps came between two frames.
    if (const int tabs = KeyBindings::Presses(KeyAction::TierNext) - KeyBindings::Presses(KeyAction::TierPrev);
        tabs != 0) {
        // Opposite presses cancel out: three next and one previous within a frame move two tabs
        // on, and SetTab wraps the result.
        SetTab(_tab + tabs);
    }
    _nav.HandleKeys();
}

// Builds each text once per code and language. A code without its own text gets the general one,
// stored under that code. The returned reference survives later additions to the map, but not the
// clearing after a language change, so callers should use it at once.
const std::string& ShopScreen::ReasonText(std::string_view code) {
    ReasonTexts& reasons = Reasons();
    if (reasons.Loc != Loc::Version()) {
        reasons.Texts.clear();
        reasons.Loc = Loc::Version();
    }
    const auto found = reasons.Texts.find(std::string(code));
    if (found != reasons.Texts.end()) {
        return found->second;
    }
    std::string text;
    if (code == "NO_CREDITS") {
        text = "<color=#ff9b7a>" + Loc::T("ui.b.shop.no_credits") + "</color>";
    } else if (code == "HOLD_LIMIT") {
        text = "<color=#c8d2dc>" + Loc::T("ui.b.shop.hold_limit") + "</color>";
    } else if (code == "SET_LIMIT") {
        text = "<color=#c8d2dc>" + Loc::T("ui.b.shop.series_limit") + "</color>";
    } else {
        text = "<color=#c8d2dc>" + Loc::T("ui.b.shop.unavailable") + "</color>";
    }
    return reasons.Texts.emplace(std::string(code), std::move(text)).first->second;
}

// Keeps a steady frame from formatting texts and checking rules. The key is seat, credits and
// language only, so a change to the inventory that leaves the credits alone must be followed by
// InvalidateRows, as Buy and Transfer do.
void ShopScreen::RefreshRows(int seat, const SeatWallet& wallet) {
    const int loc = Loc::Version();
    if (_rowsFor == seat && _rowsCredits == wallet.Credits && _rowsLoc == loc) {
        return;
    }
    const std::size_t n = _offers.size();
    // Names and prices do not depend on the wallet, so they have their own key and survive a
    // change of seat or credits.
    if (_priceLoc != loc || _priceText.size() != n) {
        _priceText.resize(n);
        _names.resize(n);
        for (std::size_t i = 0; i < n; ++i) {
            _names[i] = DisplayName(_offers[i].Id);
            _priceText[i] = Loc::F(_offers[i].IsItem ? "ui.b.shop.price" : "ui.b.shop.price_ammo", _offers[i].Price,
                                   _offers[i].PackSize);
        }
        _priceLoc = loc;
    }
    _heldText.resize(n);
    _check.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        const ShopOffer& offer = _offers[i];
        const int held = offer.IsItem ? wallet.Inventory.ItemCount(offer.Id) : wallet.Inventory.AmmoCount(offer.Id);
        std::string count = std::to_string(held);
        // A limit of 0 or less is not shown: two held of at most three reads 2/3, while two held
        // without a limit reads just 2.
        if (offer.MaxHold > 0) {
            count += "/" + std::to_string(offer.MaxHold);
        }
        _heldText[i] = _priceText[i] + " · " + Loc::F("ui.b.shop.held", count);
        // Asks about buying one unit. No code means the purchase is possible; otherwise the code
        // picks the text shown in place of the buy label.
        _check[i] = ShopRules::Check(*_set.Rules(), wallet, offer.Id, 1, _set.Config().PlayerCount).Code;
    }
    _rowsFor = seat;
    _rowsCredits = wallet.Credits;
    _rowsLoc = loc;
}

// The feedback in ShopJuice is told of refusals as well as purchases, and a refusal also shows its
// reason as a toast. An index out of range returns false without either.
bool ShopScreen::Buy(int seat, int offer) {
    if (offer < 0 || offer >= static_cast<int>(_offers.size())) {
        return false;
    }
    const ShopOffer& bought = _offers[static_cast<std::size_t>(offer)];
    const ShopResult result = _set.Buy(seat, bought.Id, 1);
    ShopJuice::OnBuy(seat, bought.Price, result.Accepted);
    if (!result.Accepted) {
        Toast(Texts::Error(result.ErrorCode.value_or(""), result.Detail.value_or("")));
    }
    // Dropped in both cases, so the next RefreshRows reads the wallet again.
    InvalidateRows();
    return result.Accepted;
}

// Moves a fixed TransferStep per call; a larger sum takes several presses.
bool ShopScreen::Transfer(int seat, int mate) {
    const ShopResult result = _set.Transfer(seat, mate, TransferStep);
    if (!result.Accepted) {
        Toast(Texts::Error(result.ErrorCode.value_or(""), result.Detail.value_or("")));
    }
    InvalidateRows();
    return result.Accepted;
}

// Lists the other seats of the same team, computer seats included. With teams 0, 1, 0, 1, seat 0
// gets only seat 2. Without an economy, without teams, or for a seat outside the team list the
// result is empty.
std::vector<int> ShopScreen::Mates(int seat) const {
    std::vector<int> mates;
    const SetEconomy* economy = _set.Economy();
    if (economy == nullptr || !economy->TeamOf().has_value()) {
        return mates;
    }
    const std::vector<int32_t>& teams = *economy->TeamOf();
    if (seat < 0 || seat >= static_cast<int>(teams.size())) {
        return mates;
    }
    for (int other = 0; other < static_cast<int>(teams.size()); ++other) {
        if (other != seat && teams[static_cast<std::size_t>(other)] == teams[static_cast<std::size_t>(seat)]) {
            mates.push_back(other);
        }
    }
    return mates;
}

// Keeps two caches: texts for the whole shop, keyed by language, and texts for the current seat,
// keyed by seat and language. Round, mutator and bounty are not part of the key, so the header
// relies on them staying fixed while this screen is in use.
void ShopScreen::RefreshLabels(int seat) {
    if (_labelsLoc != Loc::Version()) {
        _header = Loc::F("ui.b.shop.header", _set.RoundNo + 1, _set.Rounds());
        if (const Mutator next = _set.NextMutator(); next != Mutator::None) {
            _header += " · " + Loc::F("shop.next_mutator", Loc::T("mutator." + std::string(Mutators::Name(next))));
        }
        if (_set.BountySeat >= 0) {
            _header += " · " + Loc::F("shop.bounty.line", Texts::SeatName(_set.BountySeat, false), _set.BountyAmount);
        }
        _buyLabel = Loc::T("ui.b.shop.buy");
        _tabLabels.resize(static_cast<std::size_t>(TabCount()));
        for (int t = 0; t < TabCount(); ++t) {
            _tabLabels[static_cast<std::size_t>(t)] =
                t == ItemTab() ? Loc::T("tier.items")
                               : CatalogTexts::TierName(CatalogTexts::Tiers[static_cast<std::size_t>(t)]);
        }
        _doneLabel = Loc::T("ui.b.shop.done");
        _tabEmpty = Loc::T("ui.b.shop.tab_empty");
        _hint = Loc::T("ui.b.shop.desc_hint");
        _hintTouch = Loc::T("ui.b.shop.desc_hint_touch");
        _transferLabel = Loc::T("ui.b.shop.transfer");
        _readyLabel = Loc::T("hud.ready");
        // The note mentions the timer only when there is one; otherwise it asks the others not to
        // look.
        _handoffNote = Loc::T(_set.Config().ShopTimer ? "ui.b.shop.timer_hint" : "hud.no_peeking");
        _aiLogLabel = Loc::T("ui.b.shop.ai_log");
        _nextRoundLabel = Loc::T("hud.next_round");
        _labelsLoc = Loc::Version();
    }
    if (seat >= 0 && (_seatLabelsFor != seat || _seatLabelsLoc != Loc::Version())) {
        _handoffTitle = Loc::F("hud.handoff", Texts::SeatName(seat, false));
        _transferLabels.clear();
        // Mates and transfer labels are rebuilt together and in the same order, because
        // DrawTransfers uses one index for both.
        _mates = Mates(seat);
        for (const int mate : _mates) {
            _transferLabels.push_back(
                Loc::F("ui.b.shop.transfer_to", Texts::SeatName(mate, _set.Config().IsAi(mate)), TransferStep));
        }
        _seatLabelsFor = seat;
        _seatLabelsLoc = Loc::Version();
    }
}

// Shows one of three pages: the handoff, the computer summary or the shop itself. The labels are
// refreshed before any page is chosen since all of them use some. The toast comes last on each
// path so that it lies on top.
void ShopScreen::Draw() {
    const UiStyles& st = UiSkin::Styles();
    const float screenW = UiSkin::Width();
    const float screenH = UiSkin::Height();
    if (Gui::IsRepaint()) {
        const glm::vec2 screen = Gui::ScreenSize();
        Gui::DrawTexture(Rect{0, 0, screen.x, screen.y}, *UiSkin::Tex(Backdrop));
    }
    const int seat = CurrentSeat();
    RefreshLabels(seat);
    if (InHandoff()) {
        DrawHandoff(seat, screenW, screenH);
        DrawToast(screenW, screenH);
        return;
    }
    TextFit::Label(UiSkin::V(12, 6, 0.5f * screenW, 30), _header, st.LabelBold);
    if (seat < 0) {
        DrawAiSummary(screenW, screenH);
        DrawToast(screenW, screenH);
        return;
    }
    SetEconomy* economy = _set.Economy();
    const SeatWallet* wallet = economy != nullptr ? economy->Wallet(seat) : nullptr;
    if (wallet == nullptr) {
        DrawToast(screenW, screenH);
        return;
    }
    RefreshRows(seat, *wallet);
    UiSkin::Fill(UiSkin::V(12, 38, 8, 20), SeatColors::Seat(seat));
    // Rounded up, so 0.2 seconds left still shows 1 and 0 appears only at the deadline. Without a
    // timer the value is -1, which leaves the seconds out of the line.
    const int seconds = _set.Config().ShopTimer ? static_cast<int>(std::ceil(std::max(0.0f, _deadline - Now()))) : -1;
    // As whole seconds are compared, a running timer rebuilds the line about once a second, not on
    // every frame.
    if (_seatLineSeat != seat || _seatLineCredits != wallet->Credits || _seatLineSeconds != seconds ||
        _seatLineLoc != Loc::Version()) {
        _seatLine = Loc::F("ui.b.shop.buying", Texts::SeatName(seat, false), wallet->Credits);
        if (seconds >= 0) {
            _seatLine += " · " + Loc::F("ui.b.common.seconds", seconds);
        }
        _seatLineSeat = seat;
        _seatLineCredits = wallet->Credits;
        _seatLineSeconds = seconds;
        _seatLineLoc = Loc::Version();
    }
    TextFit::Label(UiSkin::V(26, 34, 0.6f * screenW, 28), _seatLine, st.Label);

    _nav.Begin();
    // Tabs shrink to fit and stop growing at 120. At width 800, six tabs would be (800 - 220) / 6
    // - 4, about 92.7 units each.
    const float tw = std::min(120.0f, (screenW - 220) / static_cast<float>(TabCount()) - 4);
    for (int t = 0; t < TabCount(); ++t) {
        const std::string& label = _tabLabels[static_cast<std::size_t>(t)];
        const Rect r = UiSkin::R((tw + 4) * static_cast<float>(t) + 12, 66, tw, 42);
        const TextFit::StylePtr style = TextFit::Style(t == _tab ? st.Selected : st.Button, label, r.Width - 8);
        if (_nav.Button(r, label, *style)) {
            SetTab(t);
        }
    }
    if (_nav.FittedButton(UiSkin::R(screenW - 196, 8, 188, 52), _doneLabel, st.Big)) {
        FinishSeat();
        // The pass has to be closed on this way out too. Drawing on would use the seat and wallet
        // of the turn that has just ended.
        _nav.End();
        return;
    }
    const bool team = economy->TeamOf().has_value();
    // The height left for offers and description together. At height 600 with teams it is 600 -
    // 114 - 56 - 8 = 422; the description takes min(126.6, 78) = 78 and the offers 422 - 78 - 6 =
    // 338. The description then ends at 536, just above the transfer row at 540.
    const float c = screenH - 114 - (team ? 56.0f : 0.0f) - 8;
    const float dh = std::min(0.3f * c, 78.0f);
    DrawOffers(seat, *wallet, 12, 114, screenW - 24, c - dh - 6);
    DrawDescription(12, 114 + c - dh, screenW - 24, dh);
    if (team) {
        DrawTransfers(seat, *wallet, 12, screenH - 60);
    }
    _nav.End();
    RoundRecap::DrawShopHeader(&_set, seat, screenW);
    DrawToast(screenW, screenH);
}

// Collects the offers of the open tab and lays them out row by row. Besides drawing, it records
// the hovered and focused offers that DrawDescription reads afterwards, so it has to run first.
void ShopScreen::DrawOffers(int seat, const SeatWallet& wallet, float x, float y, float w, float h) {
    const UiStyles& st = UiSkin::Styles();
    // A member serves as the buffer, so its memory is reused from frame to frame.
    std::vector<int>& shown = _shown;
    shown.clear();
    for (int i = 0; i < static_cast<int>(_offers.size()); ++i) {
        if (_tabOf[static_cast<std::size_t>(i)] == _tab) {
            shown.push_back(i);
        }
    }
    const int n = static_cast<int>(shown.size());
    const float cw = (w - OfferGap * (OfferColumns - 1)) / OfferColumns;
    const int rows = (n + OfferColumns - 1) / OfferColumns;
    // Seven offers need (7 + 1) / 2 = 4 rows; in a height of 338 each could be 84.5, so the cap of
    // 54 applies. Sixteen offers need 8 rows of 42.25. The lower bound of 1 prevents a division by
    // zero on an empty tab.
    const float rh = std::min(MaxOfferRow, h / static_cast<float>(std::max(1, rows)));
    // Recomputed only on repaint; passes for other events keep the values of the last one.
    if (Gui::IsRepaint()) {
        _hover = -1;
        _focusRow = -1;
    }
    const glm::vec2 pointer = Gui::PointerPosition();
    const bool touch = ControlsGuide::PreferTouch();
    for (int k = 0; k < n; ++k) {
        // Here k is the place within the tab and i the index into _offers and its parallel lists.
        // The fourth offer shown, k = 3, lands in column 1 of row 1.
        const int i = shown[static_cast<std::size_t>(k)];
        const auto ui = static_cast<std::size_t>(i);
        const ShopOffer& offer = _offers[ui];
        const int column = k % OfferColumns;
        const int row = k / OfferColumns;
        const float cx = x + (cw + OfferGap) * static_cast<float>(column);
        const float cy = y + rh * static_cast<float>(row);
        const Rect box = UiSkin::R(cx, cy, cw, rh - 4);
        Gui::Box(box, {}, *st.Panel);
        // This area only selects and is not passed to _nav, so key focus moves between buy
        // buttons. It stops 108 units short of the right edge to stay clear of the buy button.
        if (Gui::Button(UiSkin::V(cx, cy, cw - 108, rh - 4), {}, i == _selected ? *st.Selected : *st.Panel)) {
            _selected = i;
        }
        if (Gui::IsRepaint()) {
            if (!touch && box.Contains(pointer)) {
                _hover = i;
            }
            // NextIndex is the number the buy button below will receive, as no other control is
            // passed to _nav in between. The test must therefore stay ahead of that button.
            if (_nav.ShowFocus() && _nav.Focus() == _nav.NextIndex()) {
                _focusRow = i;
            }
        }
        const bool canBuy = !_check[ui].has_value();
        const WeaponDef* weapon = offer.IsItem ? nullptr : _set.Rules()->Weapons->TryGet(offer.Id);
        const ItemDef* item = offer.IsItem ? _set.Rules()->Items->TryGet(offer.Id) : nullptr;
        // Without an icon key in the catalog, the offer's own id serves as the key.
        std::optional<std::string_view> iconKey = offer.Id;
        if (weapon != nullptr && weapon->IconKey.has_value()) {
            iconKey = *weapon->IconKey;
        } else if (item != nullptr && item->IconKey.has_value()) {
            iconKey = *item->IconKey;
        }
        const std::optional<std::string_view> family =
            offer.IsItem ? std::optional<std::string_view>("item")
                         : (weapon != nullptr ? std::optional<std::string_view>(weapon->Family) : std::nullopt);
        const std::string& name = _names[ui];
        Icons::Draw(UiSkin::V(cx + 4, cy + 4, rh - 12, rh - 12), iconKey, family, name, canBuy);
        TextFit::Label(UiSkin::V(cx + rh, cy, cw - rh - 110, 0.55f * rh), name, st.Small);
        TextFit::Label(UiSkin::V(cx + rh, cy + 0.45f * rh, cw - rh - 110, 0.5f * rh), _heldText[ui], st.Tiny);
        const Rect buy = UiSkin::R(cx + cw - 104, cy + 4, 100, rh - 12);
        const bool wasEnabled = Gui::Enabled();
        // Combined with the earlier state and restored afterwards, so a list that is disabled as a
        // whole stays disabled and a refused offer does not affect the next one.
        Gui::SetEnabled(wasEnabled && canBuy);
        const bool pressed = _nav.Button(buy, canBuy ? std::string_view(_buyLabel) : std::string_view(), *st.Button);
        Gui::SetEnabled(wasEnabled);
        if (!canBuy) {
            TextFit::Label(buy, ReasonText(*_check[ui]), st.SmallCenter);
        }
        if (pressed) {
            _selected = i;
            (void)Buy(seat, i);
            // Buy has just invalidated the rows. Rebuilding them here gives the offers still to be
            // drawn in this pass fresh counts and checks.
            RefreshRows(seat, wallet);
        }
    }
    if (n == 0) {
        GuiText::Label(UiSkin::V(x, y, w, 30), _tabEmpty, *st.Small);
    }
}

void ShopScreen::DrawDescription(float x, float y, float w, float h) {
    const UiStyles& st = UiSkin::Styles();
    Gui::Box(UiSkin::R(x, y, w, h), {}, *st.Panel);
    // The pointer wins over key focus, and focus over the last selection.
    int offer = _hover >= 0 ? _hover : (_focusRow >= 0 ? _focusRow : _selected);
    // Drops an offer remembered from another tab. It also covers no offer at all, since TabOf(-1)
    // is -1.
    if (TabOf(offer) != _tab) {
        offer = -1;
    }
    if (offer < 0) {
        const Rect r = UiSkin::V(x + 10, y + 4, w - 20, h - 8);
        TextWrap::Label(r, ControlsGuide::PreferTouch() ? _hintTouch : _hint, *st.SmallWrap);
        return;
    }
    const ShopOffer& o = _offers[static_cast<std::size_t>(offer)];
    // The texts are rebuilt only for a different offer or language, so resting on one offer
    // formats nothing.
    if (_descFor != o.Id || _descLoc != Loc::Version()) {
        const std::string size = "  <size=" + std::to_string(UiSkin::Px(15)) + ">";
        if (o.IsItem) {
            const ItemDef* item = _set.Rules()->Items->TryGet(o.Id);
            _descTitle = CatalogTexts::ItemName(o.Id) + size + "<color=#9fe3a8>" +
                         (item != nullptr ? CatalogTexts::UseKindText(item->UseKind) : std::string()) +
                         "</color></size>";
            _descText = CatalogTexts::ItemDescription(o.Id);
        } else {
            const WeaponDef* weapon = _set.Rules()->Weapons->TryGet(o.Id);
            _descTitle = CatalogTexts::WeaponName(o.Id) + size + "<color=#9fb3c8>" +
                         (weapon != nullptr ? CatalogTexts::TierName(weapon->Tier) : std::string()) + "</color></size>";
            _descText = CatalogTexts::WeaponDescription(o.Id, _set.Rules().get());
        }
        _descFor = o.Id;
        _descLoc = Loc::Version();
    }
    GuiText::Label(UiSkin::V(x + 10, y + 2, w - 20, 26), _descTitle, *st.LabelBold);
    TextWrap::Label(UiSkin::V(x + 10, y + 28, w - 20, h - 30), _descText, *st.SmallWrap);
}

// Draws one button per teammate, greyed out while the wallet holds less than TransferStep.
void ShopScreen::DrawTransfers(int seat, const SeatWallet& wallet, float x, float y) {
    const UiStyles& st = UiSkin::Styles();
    GuiText::Label(UiSkin::V(x, y, 120, 48), _transferLabel, *st.Small);
    float bx = x + 120;
    const bool wasEnabled = Gui::Enabled();
    const std::vector<int>& mates = _mates;
    for (std::size_t k = 0; k < mates.size() && k < _transferLabels.size(); ++k) {
        Gui::SetEnabled(wasEnabled && wallet.Credits >= TransferStep);
        if (_nav.FittedButton(UiSkin::R(bx, y, 190, 48), _transferLabels[k], st.Button)) {
            (void)Transfer(seat, mates[k]);
        }
        Gui::SetEnabled(wasEnabled);
        // The button width of 190 plus a gap of 6.
        bx += 196;
    }
}

// The button here is not passed to _nav; HandleKeys answers the confirm key on this page itself.
void ShopScreen::DrawHandoff(int seat, float W, float H) {
    const UiStyles& st = UiSkin::Styles();
    const float a = 0.28f * H;
    UiSkin::Fill(UiSkin::V(0.5f * W - 160, a, 320, 8), SeatColors::Seat(seat));
    TextFit::Label(UiSkin::V(0, a + 16, W, 60), _handoffTitle, st.Title);
    TextFit::Label(UiSkin::V(0, a + 80, W, 30), _handoffNote, st.Center);
    if (GuiText::Button(UiSkin::R(0.5f * W - 150, 0.58f * H, 300, 64), _readyLabel, *st.Big)) {
        AcknowledgeHandoff();
    }
}

// Shown when no human turn is running. The button does at once what Update does when the time
// limit runs out.
void ShopScreen::DrawAiSummary(float W, float H) {
    const UiStyles& st = UiSkin::Styles();
    GuiText::Label(UiSkin::V(12, 50, W - 24, 28), _aiLogLabel, *st.Label);
    // Lines are 26 units apart, so the third one starts at 80 + 52 = 132.
    for (std::size_t k = 0; k < _aiLog.size(); ++k) {
        TextFit::Label(UiSkin::V(20, 80 + 26 * static_cast<float>(k), W - 40, 26), _aiLog[k], st.Small);
    }
    _nav.Begin();
    const bool next = _nav.FittedButton(UiSkin::R(0.5f * W - 150, H - 80, 300, 64), _nextRoundLabel, st.Big);
    _nav.End();
    // Acted on only after End, so the navigation pass is closed before control goes to the app.
    if (next) {
        Continue();
    }
}

void ShopScreen::DrawToast(float W, float H) {
    // An expired toast is skipped, not erased; the next call to Toast replaces its text and time.
    if (!_toast.has_value() || Now() > _toastUntil) {
        return;
    }
    const UiStyles& st = UiSkin::Styles();
    const Rect r = UiSkin::R(0.5f * W - 260, 0.4f * H, 520, 48);
    Gui::Box(r, {}, *UiSkin::Styles().Modal);
    TextFit::Label(r, *_toast, st.Center);
}

}  // namespace tarvik
