/*
 * Edits a private copy of a match configuration and hands a clone of it to the app to start a
 * match. Show fills the copy; each Draw pass then remakes the cached texts if they are stale,
 * draws the widgets and applies their clicks and steps straight to the copy. Whatever changes the
 * copy or the error has to raise _revision, because the labels and the check that allows Start are
 * recomputed only when the revision or the language has moved. A high screen shows maps, rules and
 * seats side by side, a low one shows one of them at a time, in pages.
 */
#include "client/app/screens/setup_screen.h"

#include <algorithm>
#include <cmath>

#include "client/app/game_app.h"
#include "client/app/hud/turn_timer_view.h"
#include "client/match/maps/map_catalog.h"
#include "client/match/maps/map_entry.h"
#include "client/services/texts/texts.h"
#include "client/ui/input/key_bindings.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/seat_colors.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "core/rules/turn_time_options.h"
#include "host/gui/gui.h"

namespace tarvik {

namespace {

constexpr Color Backdrop{0.03f, 0.06f, 0.12f, 0.82f};
constexpr Color OffGrey{0.5f, 0.5f, 0.5f, 1.0f};
constexpr Color BadgeFill{0.2f, 0.55f, 0.35f, 0.95f};
// StepRule casts the wrapped number straight to WeatherMode, so the modes must run from 0 to 3
// without gaps.
constexpr int WeatherModes = 4;
// Row height plus gap on the compact pages: a 44-unit map button and 4 here, a 46-unit rule or
// seat row and 4 for RowPitch.
constexpr float MapPitch = 48.0f;
constexpr float RowPitch = 50.0f;
constexpr int CompactTabs = 3;
constexpr std::array<std::string_view, MatchConfig::MaxSeats> SeatLabels{"P1", "P2", "P3", "P4",
                                                                         "P5", "P6", "P7", "P8"};

// A value is also the row's place in the list and its index in the cached RuleLabels.
// TestArsenalRow has to stay last, because RuleCount leaves it out by returning 11 instead of 12.
enum Rule : int {
    Players,
    ModeRow,
    TeamCountRow,
    FriendlyFireRow,
    RoundsRow,
    WeatherRow,
    SpawnsRow,
    PassPromptRow,
    ShopTimerRow,
    EconomyRow,
    TurnTimerRow,
    TestArsenalRow,
};

/// A stepper whose label is shrunk to the room between its arrows.
int FittedStepper(MenuNav& nav, const Rect& r, std::string_view label) {
    // An arrow is reckoned at 1.1 times the height but at most a quarter of the width, so the
    // label keeps at least half: a stepper of 300 by 44 leaves it 300 - 96.8 = 203.2.
    const float arrows = 2 * std::min(1.1f * r.Height, r.Width / 4.0f);
    const TextFit::StylePtr style = TextFit::Style(UiSkin::Styles().SmallCenter, label, r.Width - arrows);
    return nav.Stepper(r, label, *style);
}

// The remainder takes the sign of value, so count is added before the second one: Wrap(-1, 5) goes
// through -1 and 4 to 4, and Wrap(5, 5) gives 0. count must be above zero.
int Wrap(int value, int count) {
    return ((value % count) + count) % count;
}

}  // namespace

SetupScreen::SetupScreen(GameApp& app) : _app(app) {}

// Works on a clone, so edits here do not reach the caller's configuration; null starts from the
// defaults.
void SetupScreen::Show(const MatchConfig* last) {
    _visible = true;
    ++_revision;
    _cfg = last != nullptr ? last->Clone() : MatchConfig();
    // The seed and the start inventories of the last match are dropped so that the next one does
    // not repeat them.
    _cfg->FixedSeed.reset();
    _cfg->StartInventories.reset();
    // The stored choices win over those of the last match. StepRule writes the same four back when
    // their rows are stepped.
    _cfg->TestArsenal = MatchConfig::SavedTestArsenal();
    _cfg->TurnSeconds = MatchConfig::SavedTurnSeconds();
    _cfg->SpawnMode = MatchConfig::SavedSpawnMode();
    _cfg->EconomyMode = MatchConfig::SavedEconomyMode();
    // Only a configuration without a map gets one here: two slugs are tried in turn, then the
    // first entry. An empty catalogue passes null on, which SelectMap ignores.
    if (_cfg->Map == nullptr) {
        std::shared_ptr<MapEntry> entry = MapCatalog::Find("random-sky-islands");
        if (entry == nullptr) {
            entry = MapCatalog::Find("three-islands");
        }
        SelectMap(entry != nullptr ? entry.get() : First());
    }
}

void SetupScreen::HandleKeys() {
    // Returns at once, so the key press that closes the screen does not also move or press the
    // focused button.
    if (KeyBindings::Down(KeyAction::Cancel)) {
        Hide();
        return;
    }
    _nav.HandleKeys();
}

// The pointer is borrowed: the catalogue's shared pointer owns the entry.
MapEntry* SetupScreen::First() {
    const auto& entries = MapCatalog::Entries();
    return entries.empty() ? nullptr : entries.front().get();
}

void SetupScreen::SelectMap(MapEntry* entry) {
    // Raised before the early returns, so that a choice that fails still gets its error text made
    // and shown.
    ++_revision;
    if (entry == nullptr || !_cfg.has_value()) {
        return;
    }
    const std::shared_ptr<const CompiledMap> map = MapCatalog::Compile(entry);
    // A map that does not compile leaves the one chosen before in the configuration; only the
    // message changes.
    if (map == nullptr) {
        _error = entry->Error.value_or("");
        return;
    }
    _error.reset();
    _cfg->SetMap(entry->Slug, entry->Name, map);
    _cfg->RandomizeMap = entry->RandomIsland;
    // Choosing such a map turns weather on when it was off, while any other mode the player picked
    // is kept.
    if (entry->Format2 && _cfg->Weather == WeatherMode::Off) {
        _cfg->Weather = WeatherMode::Calm;
    }
}

// Values outside the range are clamped, so a step past either end of the Players row changes
// nothing.
void SetupScreen::SetPlayerCount(int n) {
    ++_revision;
    _cfg->PlayerCount = std::clamp(n, _cfg->MinPlayers(), _cfg->MaxPlayers());
    // Four teams need four players: going from 4 to 3 with TeamCount 4 falls back to two teams.
    if (_cfg->Mode == MatchMode::Teams && _cfg->PlayerCount < _cfg->TeamCount) {
        SetTeamCount(2);
    }
}

void SetupScreen::ToggleTeams() {
    ++_revision;
    if (_cfg->Mode == MatchMode::FreeForAll) {
        _cfg->Mode = MatchMode::Teams;
        // Four teams survive the switch only with at least four players; otherwise it is two,
        // whatever TeamCount held.
        SetTeamCount(_cfg->PlayerCount < 4 ? 2 : (_cfg->TeamCount == 4 ? 4 : 2));
    } else {
        _cfg->Mode = MatchMode::FreeForAll;
    }
}

// Asking for more teams than there are players gives two: with 3 players, 4 becomes 2.
// AlternateTeams then runs even if the count is unchanged, so seats picked by hand for a team do
// not outlast this call.
void SetupScreen::SetTeamCount(int t) {
    ++_revision;
    _cfg->TeamCount = _cfg->PlayerCount < t ? 2 : t;
    _cfg->AlternateTeams();
}

// The seats in play are always the first PlayerCount ones, so there can be no gap. Turning a seat
// off therefore cuts the count down to it, and giving a kind to a seat beyond the count stretches
// the count to reach it. With 6 players, Off on seat 3 leaves seats 0 to 2.
void SetupScreen::SetKind(int seat, int kind) {
    ++_revision;
    if (seat < 0 || seat >= MatchConfig::MaxSeats) {
        return;
    }
    if (kind == Off) {
        // Seats below the minimum cannot sit out: the request is refused with a message and the
        // seat keeps its kind.
        if (seat < _cfg->MinPlayers()) {
            _error = Loc::F("ui.a.setup.min_players", _cfg->MinPlayers());
            return;
        }
        _error.reset();
        // A seat that already sits out changes nothing; it must not bring the seats before it into play.
        SetPlayerCount(std::min(seat, _cfg->PlayerCount));
        return;
    }
    _error.reset();
    _cfg->Seats[static_cast<std::size_t>(seat)] = static_cast<SeatKind>(kind);
    // Seats in between join too, with the kinds stored for them: with 2 players, a kind for seat 4
    // makes 5 players and brings in seats 2 and 3.
    if (seat >= _cfg->PlayerCount) {
        SetPlayerCount(seat + 1);
    }
}

// Off is never stored in Seats; it follows from the player count. A seat that sits out keeps its
// old kind underneath and returns with it when the count grows.
int SetupScreen::KindOf(int seat) const {
    return seat < _cfg->PlayerCount ? static_cast<int>(_cfg->Seats[static_cast<std::size_t>(seat)]) : Off;
}

// Off is the number after the last seat kind, so the cycle has Off + 1 stops: one step forward
// from Off gives kind 0, one step back from kind 0 gives Off.
void SetupScreen::StepKind(int seat, int step) {
    // One kind at a time, as taps in separate frames step: Off on the way takes the seats after it out too.
    MenuNav::EachStep(step, [this, seat](int one) { SetKind(seat, Wrap(KindOf(seat) + one, Off + 1)); });
}

// Grey marks a seat that sits out; otherwise the same palette is indexed by team or by seat.
Color SetupScreen::Chip(int seat, bool teams) const {
    if (seat >= _cfg->PlayerCount) {
        return OffGrey;
    }
    return SeatColors::Seat(teams ? _cfg->Teams[static_cast<std::size_t>(seat)] : seat);
}

int SetupScreen::RuleCount() {
    return MatchConfig::TestArsenalDefault ? 12 : 11;
}

std::string SetupScreen::OnOff(bool on) {
    return Loc::T(on ? "ui.a.common.on" : "ui.a.common.off");
}

std::string SetupScreen::SpawnModeName(tarvik::SpawnMode mode) {
    return Loc::T(mode == tarvik::SpawnMode::Random ? "ui.a.setup.spawn_random" : "ui.a.setup.spawn_map");
}

std::string SetupScreen::EconomyModeName(std::string_view mode) {
    return Loc::T(mode == "payroll" ? "economy.payroll" : "economy.flat");
}

std::string SetupScreen::RuleLabel(int row) const {
    const MatchConfig& c = *_cfg;
    switch (row) {
        case Players:
            return Loc::F("ui.a.setup.players", c.PlayerCount, c.MinPlayers(), c.MaxPlayers());
        case ModeRow:
            return Loc::T(c.Mode == MatchMode::Teams ? "ui.a.setup.mode_teams" : "ui.a.setup.mode_ffa");
        case TeamCountRow:
            return Loc::F("ui.a.setup.team_count", c.TeamCount);
        case FriendlyFireRow:
            return Loc::F("ui.a.setup.friendly_fire", OnOff(c.FriendlyFire));
        case RoundsRow:
            return Loc::T(c.Rounds == 1 ? "ui.a.setup.one_round" : "ui.a.setup.three_rounds");
        // Without weather support the stored mode is neither shown nor changed; RuleEnabled locks
        // the row meanwhile.
        case WeatherRow:
            return c.IsFormat2() ? Loc::F("ui.a.setup.weather", Texts::WeatherModeName(c.Weather))
                                 : Loc::T("ui.a.setup.no_weather");
        case SpawnsRow:
            return Loc::F("ui.a.setup.spawns",
                          c.RandomizeMap ? Loc::T("ui.a.setup.spawn_generated") : SpawnModeName(c.SpawnMode));
        case PassPromptRow:
            return Loc::F("ui.a.setup.pass_prompt", OnOff(c.PassDevicePrompt));
        case ShopTimerRow:
            return Loc::F("ui.a.setup.shop_timer", OnOff(c.ShopTimer));
        case EconomyRow:
            return Loc::F("ui.a.setup.economy", EconomyModeName(c.EconomyMode));
        case TurnTimerRow:
            return Loc::F("ui.a.setup.turn_timer", TurnTimerView::Label(c.TurnSeconds));
        case TestArsenalRow:
            return Loc::F("ui.a.setup.test_arsenal", OnOff(c.TestArsenal));
        default:
            return {};
    }
}

// Used twice: the lists draw a row disabled by it, and StepRule asks again before acting. The
// second check matters for several taps in one frame, as an earlier step may have changed the
// answer.
bool SetupScreen::RuleEnabled(int row) const {
    const MatchConfig& c = *_cfg;
    switch (row) {
        case TeamCountRow:
        case FriendlyFireRow:
            return c.Mode == MatchMode::Teams;
        case WeatherRow:
            return c.IsFormat2();
        case SpawnsRow:
            return !c.RandomizeMap;
        case PassPromptRow:
            return c.HumanCount() > 1;
        case ShopTimerRow:
        case EconomyRow:
            return c.Rounds > 1;
        default:
            // The remaining rows are always open as long as they are listed, so TestArsenalRow is
            // refused when RuleCount is 11.
            return row >= 0 && row < RuleCount();
    }
}

// Toggles ignore the direction of a step, whereas players, weather and the turn timer follow it.
// Larger steps are split into single ones that come back here, so the recursion is one level deep.
void SetupScreen::StepRule(int row, int step) {
    if (step < -1 || step > 1) {
        // Quick taps of an arrow between two frames: a toggle flips and a cycle moves once for each.
        MenuNav::EachStep(step, [this, row](int one) { StepRule(row, one); });
        return;
    }
    if (step == 0 || !RuleEnabled(row)) {
        return;
    }
    // Raised only past the checks: the lists call this for each row in each pass, mostly with step
    // 0, and raising it there would remake the texts every time.
    ++_revision;
    MatchConfig& c = *_cfg;
    switch (row) {
        case Players:
            SetPlayerCount(c.PlayerCount + step);
            break;
        case ModeRow:
            ToggleTeams();
            break;
        case TeamCountRow:
            SetTeamCount(c.TeamCount == 2 ? 4 : 2);
            break;
        case FriendlyFireRow:
            c.FriendlyFire = !c.FriendlyFire;
            break;
        case RoundsRow:
            c.Rounds = c.Rounds == 1 ? 3 : 1;
            break;
        case WeatherRow:
            // Mode 3 stepped forward gives 4, wrapped to 0; mode 0 stepped back gives -1, wrapped
            // to 3.
            c.Weather = static_cast<WeatherMode>(Wrap(static_cast<int>(c.Weather) + step, WeatherModes));
            break;
        case SpawnsRow:
            c.SpawnMode =
                c.SpawnMode == tarvik::SpawnMode::Random ? tarvik::SpawnMode::MapSpawns : tarvik::SpawnMode::Random;
            MatchConfig::SetSavedSpawnMode(c.SpawnMode);
            break;
        case PassPromptRow:
            c.PassDevicePrompt = !c.PassDevicePrompt;
            break;
        case ShopTimerRow:
            c.ShopTimer = !c.ShopTimer;
            break;
        case EconomyRow:
            c.EconomyMode = c.EconomyMode == "payroll" ? "flat" : "payroll";
            MatchConfig::SetSavedEconomyMode(c.EconomyMode);
            break;
        case TurnTimerRow:
            c.TurnSeconds = TurnTimeOptions::Cycle(TurnTimeOptions::Local, c.TurnSeconds, step);
            MatchConfig::SetSavedTurnSeconds(c.TurnSeconds);
            break;
        case TestArsenalRow:
            c.TestArsenal = !c.TestArsenal;
            MatchConfig::SetSavedTestArsenal(c.TestArsenal);
            break;
        default:
            break;
    }
}

// The measuring is done once per language; the cap of a third of the column is applied on each
// call, since the column may differ.
float SetupScreen::BadgeWidth(float column) {
    if (_badgeVersion != Loc::Version()) {
        _badgeVersion = Loc::Version();
        const float measured = UiSkin::Styles().SmallCenter->CalcSize(Loc::T("ui.a.setup.wild_badge")).x;
        // CalcSize measures in pixels, so dividing by the scale brings the width back to virtual
        // units; the lower bound keeps a zero scale from dividing by zero. A text of 90 pixels at
        // scale 1.5 gives 60 + 12 = 72.
        _badgeW = std::max(68.0f, measured / std::max(0.01f, UiSkin::Scale()) + 12);
    }
    return std::min(_badgeW, column / 3);
}

// The 56 units are the 6 above the first row and the pager's strip at the bottom. A list 242 high
// with a pitch of 48 has 186 / 48 = 3.875, so 3 rows. At least one row is kept, which also
// protects Pages from dividing by zero.
int SetupScreen::RowsPerPage(float listHeight, float pitch) {
    return std::max(1, static_cast<int>(std::floor((listHeight - 56) / pitch)));
}

// Rounds up: 7 items in rows of 3 give 9 / 3 = 3 pages. An empty list still has one page, so
// clamping a page to pages - 1 stays valid.
int SetupScreen::Pages(int items, int rows) {
    return std::max(1, (items + rows - 1) / rows);
}

// Runs at the start of a Draw pass, so a change made by a widget later in that pass appears in the
// labels from the next one.
void SetupScreen::RefreshTexts() {
    Shown& t = _texts;
    if (t.Revision == _revision && t.Loc == Loc::Version()) {
        return;
    }
    t.Revision = _revision;
    t.Loc = Loc::Version();
    t.Back = Loc::T("ui.a.setup.back");
    t.Title = Loc::T("ui.a.setup.title");
    t.Start = Loc::T("ui.a.setup.start");
    t.Maps = Loc::T("ui.a.setup.maps");
    t.Rules = Loc::T("ui.a.setup.rules");
    t.Wild = Loc::T("ui.a.setup.wild_badge");
    t.Seats = Loc::F("ui.a.setup.seats", _cfg->HumanCount());
    // Holds the reason why the match cannot start, or nothing. Draw disables Start by it, which is
    // why a change that skips _revision would leave the button in its old state.
    t.Invalid = _cfg->Validate();
    // The error from the player's last action goes before the general reason.
    const std::optional<std::string>& message = _error.has_value() ? _error : t.Invalid;
    t.Message = message.has_value() && !message->empty() ? "<color=#ff9090>" + *message + "</color>" : std::string();
    for (int row = 0; row < RuleCount(); ++row) {
        t.RuleLabels[static_cast<std::size_t>(row)] = RuleLabel(row);
    }
    for (int seat = 0; seat < MatchConfig::MaxSeats; ++seat) {
        const auto i = static_cast<std::size_t>(seat);
        // KindOf can return Off, so KindKeys needs a key for it after those of the seat kinds.
        t.KindLabels[i] = Loc::T(KindKeys[static_cast<std::size_t>(KindOf(seat))]);
        t.TeamLabels[i] = Loc::F("ui.a.setup.team", SeatColors::TeamName(_cfg->Teams[i]));
    }
    const auto& entries = MapCatalog::Entries();
    // One text per catalogue entry, under the same index that the map lists use.
    t.MapDetails.resize(entries.size());
    t.MapCompact.resize(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const MapEntry& entry = *entries[i];
        t.MapDetails[i] = entry.PlayersLabel() + " · " + entry.SizeLabel();
        t.MapCompact[i] = entry.Name + "  " + entry.PlayersLabel();
        if (entry.Format2) {
            t.MapCompact[i] += "  /  " + t.Wild;
        }
    }
    // No page has a key of -1, so the pager labels are remade when next drawn, in the language now
    // set.
    t.PageKeys = {-1, -1, -1};
}

void SetupScreen::Draw() {
    if (!_visible || !_cfg.has_value()) {
        return;
    }
    const UiStyles& st = UiSkin::Styles();
    const float screenW = UiSkin::Width();
    const float screenH = UiSkin::Height();
    // Painted only in the repaint pass, and sized in real pixels rather than virtual units so that
    // it covers the whole window.
    if (Gui::IsRepaint()) {
        const glm::vec2 screen = Gui::ScreenSize();
        Gui::DrawTexture(Rect{0, 0, screen.x, screen.y}, *UiSkin::Tex(Backdrop));
    }
    RefreshTexts();
    const Shown& t = _texts;
    _nav.Begin();
    // Drawing goes on to the end of the pass after Hide, so Hide must leave _cfg filled.
    if (_nav.FittedButton(UiSkin::R(8, 8, 100, 44), t.Back, st.Button)) {
        Hide();
    }
    TextFit::Label(UiSkin::V(120, 8, 300, 44), t.Title, st.LabelBold);
    const bool wasEnabled = Gui::Enabled();
    // Combined with the state found on entry, so a screen that the caller has disabled is not
    // enabled again here; that state is put back after the button.
    Gui::SetEnabled(wasEnabled && !t.Invalid.has_value());
    // The match gets its own clone, so later edits on this screen cannot reach it.
    if (_nav.FittedButton(UiSkin::R(screenW - 188, 8, 180, 48), t.Start, st.Big)) {
        (void)_app.StartMatch(_cfg->Clone());
    }
    Gui::SetEnabled(wasEnabled);
    if (!t.Message.empty()) {
        GuiText::Label(UiSkin::V(300, 8, screenW - 500, 44), t.Message, *st.Small);
    }
    if (screenH < CompactBelow) {
        DrawCompact(screenW, screenH);
    } else {
        // Two columns of 31% and the rest for seats, with 8 units between them. At a width of
        // 1280, a is 396: maps span 8 to 396, rules 404 to 792 and seats 800 to 1272.
        const float a = std::floor(screenW * 0.31f);
        const float ch = screenH - 68;
        DrawMaps(8, 60, a - 8, ch);
        DrawRules(a + 8, 60, a - 8, ch);
        DrawSeats(2 * a + 8, 60, screenW - 2 * a - 16, ch);
    }
    _nav.End();
}

void SetupScreen::DrawMaps(float x, float y, float w, float h) {
    const UiStyles& st = UiSkin::Styles();
    Gui::Box(UiSkin::R(x, y, w, h), {}, *st.Panel);
    GuiText::Label(UiSkin::V(x + 8, y, w, 26), _texts.Maps, *st.LabelBold);
    const auto& entries = MapCatalog::Entries();
    const int n = static_cast<int>(entries.size());
    // Rows shrink until all maps fit without pages: with 500 units, 5 maps would get 100 and are
    // held to 50, while 20 maps get 25 each.
    const float rh = std::min(50.0f, (h - 32) / static_cast<float>(std::max(1, n)));
    const float b = BadgeWidth(w);
    for (int i = 0; i < n; ++i) {
        MapEntry& entry = *entries[static_cast<std::size_t>(i)];
        const float yi = y + 28 + static_cast<float>(i) * rh;
        const bool chosen = _cfg->MapSlug.has_value() && *_cfg->MapSlug == entry.Slug;
        // The button has no label of its own; the name and the details are drawn over it as two
        // lines.
        if (_nav.Button(UiSkin::R(x + 4, yi, w - 8, rh - 4), {}, chosen ? *st.Selected : *st.Button)) {
            SelectMap(&entry);
        }
        // Room for the badge is kept on rows without one too, so all names are fitted to the same
        // width, ending where a badge would begin.
        TextFit::Label(UiSkin::V(x + 12, yi, w - b - 22, 0.55f * rh), entry.Name, st.Small);
        TextFit::Label(UiSkin::V(x + 12, yi + 0.45f * rh, w - b - 22, 0.5f * rh),
                       _texts.MapDetails[static_cast<std::size_t>(i)], st.Tiny);
        if (entry.Format2) {
            const Rect badge = UiSkin::V(x + w - b - 10, yi + (rh - 4) * 0.5f - 10, b, 20);
            UiSkin::Fill(badge, BadgeFill);
            TextFit::Label(badge, _texts.Wild, st.SmallCenter);
        }
    }
}

void SetupScreen::DrawRules(float x, float y, float w, float h) {
    const UiStyles& st = UiSkin::Styles();
    Gui::Box(UiSkin::R(x, y, w, h), {}, *st.Panel);
    GuiText::Label(UiSkin::V(x + 8, y, w, 26), _texts.Rules, *st.LabelBold);
    const int rows = RuleCount();
    const float rh = std::min(44.0f, (h - 32) / static_cast<float>(rows));
    const bool wasEnabled = Gui::Enabled();
    for (int row = 0; row < rows; ++row) {
        const float yr = y + 28 + static_cast<float>(row) * rh;
        // Asked row by row after the rows above have been stepped, so switching the mode to teams
        // opens the team rows in the same pass.
        Gui::SetEnabled(wasEnabled && RuleEnabled(row));
        const int step =
            FittedStepper(_nav, UiSkin::R(x + 4, yr, w - 8, rh - 4), _texts.RuleLabels[static_cast<std::size_t>(row)]);
        Gui::SetEnabled(wasEnabled);
        StepRule(row, step);
    }
}

void SetupScreen::DrawSeats(float x, float y, float w, float h) {
    const UiStyles& st = UiSkin::Styles();
    Gui::Box(UiSkin::R(x, y, w, h), {}, *st.Panel);
    GuiText::Label(UiSkin::V(x + 8, y, w, 26), _texts.Seats, *st.LabelBold);
    // Lists all the seats the configuration allows, not just those in play, so that a seat sitting
    // out can be brought in.
    const int seats = _cfg->MaxPlayers();
    const bool teams = _cfg->Mode == MatchMode::Teams;
    const float rh = std::min(44.0f, (h - 32) / static_cast<float>(std::max(1, seats)));
    const bool wasEnabled = Gui::Enabled();
    for (int s = 0; s < seats; ++s) {
        const float ys = y + 28 + static_cast<float>(s) * rh;
        UiSkin::Fill(UiSkin::V(x + 6, ys + 4, 8, rh - 12), Chip(s, teams));
        GuiText::Label(UiSkin::V(x + 18, ys, 40, rh - 4), SeatLabels[static_cast<std::size_t>(s)], *st.Small);
        // In team mode 86 units go to the team button: the stepper then ends 8 units before it.
        const int step = FittedStepper(_nav, UiSkin::R(x + 58, ys, w - 66 - (teams ? 86.0f : 0.0f), rh - 4),
                                       _texts.KindLabels[static_cast<std::size_t>(s)]);
        StepKind(s, step);
        if (teams) {
            const auto team = static_cast<std::size_t>(s);
            // Reads the count after StepKind, so a seat just turned off cannot change its team in
            // this pass.
            Gui::SetEnabled(wasEnabled && s < _cfg->PlayerCount);
            if (_nav.FittedButton(UiSkin::R(x + w - 86, ys, 80, rh - 4), _texts.TeamLabels[team], st.Button)) {
                // The team is changed without a setter, so the revision is raised by hand;
                // otherwise the button would keep the old team's name.
                ++_revision;
                _cfg->Teams[team] = (_cfg->Teams[team] + 1) % _cfg->TeamCount;
            }
            Gui::SetEnabled(wasEnabled);
        }
    }
}

// Shared by the three compact lists. The open tab picks the label slot, so it must be called only
// from the list that belongs to _compactTab.
int SetupScreen::Pager(float x, float y, float w, float h, std::string_view key, int& page, int pages) {
    const auto slot = static_cast<std::size_t>(_compactTab);
    // Packs the page and the number of pages into one number to see whether the label is stale:
    // page index 2 of 5 gives 205. Different pairs stay different while there are fewer than 100
    // pages.
    const int pageKey = page * 100 + pages;
    if (_texts.PageKeys[slot] != pageKey) {
        _texts.PageKeys[slot] = pageKey;
        _texts.PageLabels[slot] = Loc::F(key, page + 1, pages);
    }
    const int step = FittedStepper(_nav, UiSkin::R(x + 8, y + h - 46, w - 16, 40), _texts.PageLabels[slot]);
    // Paging goes round: back from the first page leads to the last. The rows were already drawn,
    // so the new page appears in the next pass.
    if (step != 0) {
        page = Wrap(page + step, pages);
    }
    return step;
}

void SetupScreen::DrawCompact(float W, float H) {
    const UiStyles& st = UiSkin::Styles();
    const float a = (W - 32) / 3;
    const std::array<const std::string*, CompactTabs> labels{&_texts.Maps, &_texts.Rules, &_texts.Seats};
    // The tabs are handled before a list is chosen, so a click opens the new list in the same pass
    // and the pager uses the matching slot.
    for (int i = 0; i < CompactTabs; ++i) {
        if (_nav.FittedButton(UiSkin::R((a + 8) * static_cast<float>(i) + 8, 60, a, 44),
                              *labels[static_cast<std::size_t>(i)], i == _compactTab ? st.Selected : st.Button)) {
            _compactTab = i;
        }
    }
    Gui::Box(UiSkin::R(8, 110, W - 16, H - 118), {}, *st.Panel);
    if (_compactTab == 0) {
        DrawCompactMaps(8, 110, W - 16, H - 118);
    } else if (_compactTab == 1) {
        DrawCompactRules(8, 110, W - 16, H - 118);
    } else {
        DrawCompactSeats(8, 110, W - 16, H - 118);
    }
}

void SetupScreen::DrawCompactMaps(float x, float y, float w, float h) {
    const UiStyles& st = UiSkin::Styles();
    const auto& entries = MapCatalog::Entries();
    const int items = static_cast<int>(entries.size());
    const int rows = RowsPerPage(h, MapPitch);
    const int pages = Pages(items, rows);
    // The number of pages changes with the screen height, so a remembered page may no longer
    // exist; it then becomes the last one.
    _compactMapPage = std::clamp(_compactMapPage, 0, pages - 1);
    for (int k = 0; k < rows; ++k) {
        // Index of the item in the whole list: page 2 with 3 rows starts at 6. The last page may
        // be partly filled, hence the break below.
        const int i = _compactMapPage * rows + k;
        if (i >= items) {
            break;
        }
        MapEntry& entry = *entries[static_cast<std::size_t>(i)];
        const std::string& label = _texts.MapCompact[static_cast<std::size_t>(i)];
        const bool chosen = _cfg->MapSlug.has_value() && *_cfg->MapSlug == entry.Slug;
        if (_nav.FittedButton(UiSkin::R(x + 8, y + 6 + static_cast<float>(k) * MapPitch, w - 16, 44), label,
                              chosen ? st.Selected : st.Button)) {
            SelectMap(&entry);
        }
    }
    Pager(x, y, w, h, "online.map_page", _compactMapPage, pages);
}

void SetupScreen::DrawCompactRules(float x, float y, float w, float h) {
    const int items = RuleCount();
    const int rows = RowsPerPage(h, RowPitch);
    const int pages = Pages(items, rows);
    _compactRulePage = std::clamp(_compactRulePage, 0, pages - 1);
    const bool wasEnabled = Gui::Enabled();
    for (int k = 0; k < rows; ++k) {
        const int row = _compactRulePage * rows + k;
        if (row >= items) {
            break;
        }
        // The pager is drawn after the loop with the state restored, so a locked rule on the page
        // does not lock the paging.
        Gui::SetEnabled(wasEnabled && RuleEnabled(row));
        const int step = FittedStepper(_nav, UiSkin::R(x + 8, y + 6 + static_cast<float>(k) * RowPitch, w - 16, 46),
                                       _texts.RuleLabels[static_cast<std::size_t>(row)]);
        Gui::SetEnabled(wasEnabled);
        StepRule(row, step);
    }
    Pager(x, y, w, h, "online.settings_page", _compactRulePage, pages);
}

void SetupScreen::DrawCompactSeats(float x, float y, float w, float h) {
    const UiStyles& st = UiSkin::Styles();
    // Read before the loop, so a seat stepped on this page cannot change the list's length while
    // it is being drawn.
    const int items = _cfg->MaxPlayers();
    const int rows = RowsPerPage(h, RowPitch);
    const int pages = Pages(items, rows);
    _compactSeatPage = std::clamp(_compactSeatPage, 0, pages - 1);
    const bool teams = _cfg->Mode == MatchMode::Teams;
    const bool wasEnabled = Gui::Enabled();
    for (int k = 0; k < rows; ++k) {
        const int s = _compactSeatPage * rows + k;
        if (s >= items) {
            break;
        }
        const float ry = y + 6 + static_cast<float>(k) * RowPitch;
        UiSkin::Fill(UiSkin::V(x + 8, ry + 5, 8, 36), Chip(s, teams));
        GuiText::Label(UiSkin::V(x + 24, ry, 48, 46), SeatLabels[static_cast<std::size_t>(s)], *st.Small);
        // The same split as in the wide list with a wider team button: 120 units go to it, again
        // with 8 between.
        const int step = FittedStepper(_nav, UiSkin::R(x + 76, ry, w - 92 - (teams ? 120.0f : 0.0f), 46),
                                       _texts.KindLabels[static_cast<std::size_t>(s)]);
        StepKind(s, step);
        if (teams) {
            const auto team = static_cast<std::size_t>(s);
            Gui::SetEnabled(wasEnabled && s < _cfg->PlayerCount);
            if (_nav.FittedButton(UiSkin::R(x + w - 128, ry, 120, 46), _texts.TeamLabels[team], st.Button)) {
                ++_revision;
                // Goes round within the current number of teams: with two, team 1 is followed by
                // team 0.
                _cfg->Teams[team] = (_cfg->Teams[team] + 1) % _cfg->TeamCount;
            }
            Gui::SetEnabled(wasEnabled);
        }
    }
    Pager(x, y, w, h, "online.seats_page", _compactSeatPage, pages);
}

}  // namespace tarvik
