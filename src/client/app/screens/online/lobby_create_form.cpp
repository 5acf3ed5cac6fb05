// The lobby's create-room form: the official maps beside the room's rules, wide or in two paged columns on low
// screens, and the room options it asks the lobby session for.
#include <algorithm>
#include <cmath>

#include "client/app/hud/turn_timer_view.h"
#include "client/app/screens/online/online_lobby_screen.h"
#include "client/app/screens/online/online_lobby_screen_texts.h"
#include "client/services/online/game_api.h"
#include "client/services/online/online_session.h"
#include "client/services/online/rooms/lobby_session.h"
#include "client/services/online/rooms/room_password_rules.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "core/rules/turn_time_options.h"
#include "host/gui/gui.h"

namespace tarvik {

namespace {

using Rule = OnlineLobbyScreen::Rule;

// Must equal the number of Rule values: StepRule uses it as the bound for its cast, and DrawRules
// derives its row count from it.
constexpr int RuleCount = 12;
constexpr int MaxAiSeats = 6;
// Two entries a page for the ten in CompactRules; without the test arsenal the fifth page holds
// one.
constexpr int CompactRulePages = 5;
constexpr float MapRowMax = 56.0f;
constexpr float RuleRowMax = 48.0f;
constexpr float CompactRow = 48.0f;
constexpr float CompactRuleStep = 50.0f;
/// Below the rules: the create button and the note under it.
constexpr float CreateFooter = 120.0f;
constexpr Color BadgeFill{0.2f, 0.55f, 0.35f, 0.95f};

// The compact form's rules by index; the password sits between room type and players.
constexpr int CompactPassword = 1;
// The entry at CompactPassword only fills the place, because DrawCompactRule handles that index
// before it reads the table. TestArsenal must stay last, since it is left out by shortening the
// count. Economy, mutators and AI seats have no row here, yet BuildOptions still sends their
// current values.
constexpr Rule CompactRules[] = {Rule::RoomType, Rule::RoomType, Rule::Players,  Rule::Mode,   Rule::TeamCount,
                                 Rule::Rounds,   Rule::Weather,  Rule::TurnTime, Rule::Spawns, Rule::TestArsenal};

// Clamps to lo..hi; when a map states a minimum above its usable maximum, the maximum wins.
int ClampPlayers(int value, int lo, int hi) {
    // std::clamp is undefined when lo exceeds hi, while this order is not: value 3 with lo 6 and
    // hi 4 becomes 6, then 4.
    return std::min(std::max(value, lo), hi);
}

int Wrap(int value, int count) {
    // The remainder of a negative number is negative in C++, hence the second round: -1 of 5 gives
    // -1, then 4. The count must be above zero.
    return ((value % count) + count) % count;
}

// The form's kept texts, above the screen's own slots.
enum Slot : std::uint32_t {
    SlotTitle = 0x100000,
    SlotMapsNote,
    SlotCreate,
    SlotNote,
    SlotMapPage,
    SlotRulesPage,
    SlotNoPassword,
    SlotBadge,
    // The indexed groups start 0x10000 apart, so an index below 65536 cannot run into the next
    // group.
    SlotRules = 0x110000,
    SlotCompactRules = 0x120000,
    SlotMapTitles = 0x130000,
    SlotMapSubs = 0x140000,
    SlotCompactMaps = 0x150000,
};

std::uint32_t SlotOf(Slot base, std::size_t index) {
    return base + static_cast<std::uint32_t>(index);
}

// What a map's row shows of it.
TextKey MapKey(const LobbyMap& map) {
    // Both lines of a wide row and the compact button share this key. A value that their texts
    // show has to be added here, or a kept text would not follow its change.
    return TextKey()
        .Add(map.Info.Slug)
        .Add(map.Info.Title)
        .Add(map.Info.VersionNo)
        .Add(map.Error)
        .Add(static_cast<const void*>(map.Map.get()))
        .Add(std::int64_t{map.MinPlayers()})
        .Add(std::int64_t{map.MaxPlayers()});
}

std::string OnOff(bool on) {
    return Loc::T(on ? "ui.b.common.on" : "ui.b.common.off");
}

}  // namespace

// --- State ----------------------------------------------------------------------------------------------------------

std::shared_ptr<const LobbyMap> OnlineLobbyScreen::SelectedMap() const {
    // The index is checked at each call because the list belongs to the lobby and can change under
    // the form. An entry in range may itself be null, so callers test the result either way. The
    // returned pointer keeps the map alive while they use it.
    const auto& maps = _lobby->Maps;
    if (_mapIndex < 0 || static_cast<std::size_t>(_mapIndex) >= maps.size()) {
        return nullptr;
    }
    return maps[static_cast<std::size_t>(_mapIndex)];
}

bool OnlineLobbyScreen::ReadyMapSelected() const {
    const std::shared_ptr<const LobbyMap> map = SelectedMap();
    return map != nullptr && map->Ready();
}

bool OnlineLobbyScreen::TestArsenalAllowed() const {
    const OnlineSession* session = _lobby->Session.get();
    return session != nullptr && session->Api != nullptr && session->Api->AllowTestArsenal;
}

bool OnlineLobbyScreen::CanCreateTeams() const {
    // Each team needs at least one player, so four teams need four; free for all passes with any
    // number.
    return !_teams || _players >= _teamCount;
}

// Stores the index even when it points at nothing or at a map that is not ready; the other
// settings are then left alone. For a ready map it brings the players, the team count and the
// weather in line with what the map takes.
void OnlineLobbyScreen::Select(int index) {
    _mapIndex = index;
    const std::shared_ptr<const LobbyMap> map = SelectedMap();
    if (map == nullptr || !map->Ready()) {
        return;
    }
    _players = ClampPlayers(_players, map->MinPlayers(), map->MaxPlayers());
    // Follows the clamp because it needs the final player number: four teams with six players, on
    // a map for at most three, become three players and then two teams.
    if (_teams && _players < _teamCount) {
        _teamCount = 2;
    }
    // Index 0 is the value BuildOptions sends for maps without Format2, so choosing a Format2 map
    // moves on to the first entry after it. A weather chosen earlier is kept.
    if (map->Format2() && _weather == 0) {
        _weather = 1;
    }
}

// Takes the first ready map with this slug. When there is none it returns false and leaves the
// selection as it was.
bool OnlineLobbyScreen::SelectMap(std::string_view slug) {
    const auto& maps = _lobby->Maps;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        if (maps[i] != nullptr && maps[i]->Ready() && maps[i]->Info.Slug == slug) {
            Select(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

// Without a ready map the number is stored as given; Select, the drawing of the rules and
// BuildOptions clamp it once a map is ready.
void OnlineLobbyScreen::SetPlayers(int players) {
    _players = players;
    const std::shared_ptr<const LobbyMap> map = SelectedMap();
    if (map != nullptr && map->Ready()) {
        _players = ClampPlayers(_players, map->MinPlayers(), map->MaxPlayers());
    }
}

void OnlineLobbyScreen::SetTeams(bool teams, int teamCount) {
    _teams = teams;
    // Four teams are accepted only with four players or more, and any other request becomes two.
    // The check reads the current player number, so SetPlayers has to come before this call.
    _teamCount = teamCount == 4 && _players >= 4 ? 4 : 2;
}

void OnlineLobbyScreen::SetRandomSpawns(bool random) {
    _randomSpawns = random;
}

void OnlineLobbyScreen::StepRule(int rule, int step) {
    if (rule >= 0 && rule < RuleCount) {
        ApplyStep(static_cast<Rule>(rule), step);
    }
}

// Applies a step to one rule. Toggles ignore the direction, while numbers and cycles follow it.
// RuleOpen is not asked here: the rows disable themselves instead, so a direct call through
// StepRule also changes a rule that is closed on screen.
void OnlineLobbyScreen::ApplyStep(Rule rule, int step) {
    if (step < -1 || step > 1) {
        // Quick taps of an arrow between two frames: a toggle flips and a cycle moves once for each.
        MenuNav::EachStep(step, [this, rule](int one) { ApplyStep(rule, one); });
        return;
    }
    if (step == 0) {
        return;
    }
    const std::shared_ptr<const LobbyMap> map = SelectedMap();
    const bool ready = map != nullptr && map->Ready();
    switch (rule) {
        case Rule::RoomType:
            _publicRoom = !_publicRoom;
            // A public room has no password, so the typed one is dropped and does not come back
            // when the room is made private again.
            if (_publicRoom) {
                _createPassword.clear();
            }
            break;
        case Rule::Players:
            // Without a ready map both limits are 2, so any step sets the number to 2.
            _players = ClampPlayers(_players + step, ready ? map->MinPlayers() : 2, ready ? map->MaxPlayers() : 2);
            break;
        case Rule::Mode:
            _teams = !_teams;
            // Four teams may have been chosen with more players than there are now, so the count
            // is checked again whenever the mode flips.
            if (_players < _teamCount) {
                _teamCount = 2;
            }
            break;
        case Rule::TeamCount:
            _teamCount = _teamCount == 4 ? 2 : 4;
            break;
        case Rule::Rounds:
            _rounds = _rounds == 3 ? 1 : 3;
            break;
        case Rule::Weather:
            _weather = Wrap(_weather + step, static_cast<int>(WeatherIds.size()));
            break;
        case Rule::TurnTime:
            _turnSeconds = TurnTimeOptions::Cycle(TurnTimeOptions::Online, _turnSeconds, step);
            break;
        case Rule::Spawns:
            _randomSpawns = !_randomSpawns;
            break;
        case Rule::Economy:
            _payroll = !_payroll;
            break;
        case Rule::Mutators:
            _mutators = !_mutators;
            break;
        case Rule::AiSeats:
            // This limit does not know the map; BuildOptions lowers the number to the seats that
            // are really free.
            _aiSeats = std::clamp(_aiSeats + step, 0, MaxAiSeats);
            break;
        case Rule::TestArsenal:
            _testArsenal = !_testArsenal;
            break;
    }
}

std::string OnlineLobbyScreen::RuleLabel(Rule rule) const {
    const std::shared_ptr<const LobbyMap> map = SelectedMap();
    const bool ready = map != nullptr && map->Ready();
    switch (rule) {
        case Rule::RoomType:
            return Loc::T(_publicRoom ? "online.room_public" : "online.room_private");
        case Rule::Players:
            return Loc::F("ui.b.lobby.players", _players, ready ? map->MinPlayers() : 2, ready ? map->MaxPlayers() : 2);
        case Rule::Mode:
            return Loc::T(_teams ? "ui.b.common.teams" : "mode.ffa");
        case Rule::TeamCount:
            // Free for all shows 2 whatever count is kept, so the closed row does not display a
            // leftover 4.
            return Loc::F("ui.b.lobby.team_count", _teams ? _teamCount : 2);
        case Rule::Rounds:
            return Loc::T(_rounds > 1 ? "mode.three_rounds" : "mode.one_round");
        case Rule::Weather:
            if (ready && map->Format2()) {
                // _weather must stay a valid index into WeatherIds; the Wrap in ApplyStep keeps it
                // so.
                return Loc::F("ui.b.lobby.weather", WeatherLabel(WeatherIds[static_cast<std::size_t>(_weather)]));
            }
            return Loc::T("ui.b.lobby.weather_none");
        case Rule::TurnTime:
            return Loc::F("ui.b.lobby.turn_time", TurnTimerView::Label(_turnSeconds));
        case Rule::Spawns:
            return Loc::F("ui.b.lobby.spawns", Loc::T(_randomSpawns ? "mode.spawn_random" : "mode.spawn_map"));
        case Rule::Economy:
            return Loc::F("ui.b.lobby.economy", Loc::T(_payroll ? "economy.payroll" : "economy.flat"));
        case Rule::Mutators:
            return Loc::F("ui.b.lobby.mutators", OnOff(_mutators));
        case Rule::AiSeats:
            return Loc::F("ui.b.lobby.ai_seats", _aiSeats);
        case Rule::TestArsenal:
            return Loc::F("ui.b.lobby.test_arsenal", OnOff(_testArsenal));
    }
    return {};
}

// Whether a rule's own condition lets it be stepped (besides a ready map and an enabled GUI).
bool OnlineLobbyScreen::RuleOpen(Rule rule) const {
    const std::shared_ptr<const LobbyMap> map = SelectedMap();
    const bool ready = map != nullptr && map->Ready();
    switch (rule) {
        case Rule::Mode:
            return (ready ? map->MaxPlayers() : 2) > 1;
        case Rule::TeamCount:
            // The only other choice is four teams, which needs at least four players.
            return _teams && _players > 3;
        case Rule::Weather:
            return ready && map->Format2();
        case Rule::Economy:
        case Rule::Mutators:
            // Closing these rows does not reset them: a value chosen with three rounds is kept and
            // still sent with one round.
            return _rounds > 1;
        default:
            return true;
    }
}

// Turns the form into a request, or into nothing without a ready map. Without an API the ruleset
// stays unset, which TryCreate reports to the player. Values are checked here once more because
// setters and rows can leave them outside what the chosen map allows.
std::optional<CreateRoomOptions> OnlineLobbyScreen::BuildOptions() const {
    const std::shared_ptr<const LobbyMap> map = SelectedMap();
    if (map == nullptr || !map->Ready()) {
        return std::nullopt;
    }
    const OnlineSession* session = _lobby->Session.get();
    const GameApi* api = session != nullptr ? session->Api.get() : nullptr;
    const bool format2 = map->Format2();
    CreateRoomOptions o;
    o.MapVersionId = map->Info.VersionId;
    if (api != nullptr) {
        o.RulesetId = format2 ? api->DisasterRulesetId : api->ClassicDrillRulesetId;
    }
    o.RoundLimit = _rounds;
    o.Teams = _teams;
    o.TeamCount = _teamCount;
    o.MaxPlayers = ClampPlayers(_players, map->MinPlayers(), map->MaxPlayers());
    // Maps without Format2 get the first id whatever _weather holds, so a choice kept from another
    // map is not sent.
    o.Weather = std::string(format2 ? WeatherIds[static_cast<std::size_t>(_weather)] : WeatherIds[0]);
    // The switch may still be on from a session that allowed it, so the permission is asked again
    // when the request is built.
    o.TestArsenal = _testArsenal && api != nullptr && api->AllowTestArsenal;
    o.PublicRoom = _publicRoom;
    if (!_publicRoom) {
        o.Password = _createPassword;
    }
    o.AutoStartWhenFull = true;
    o.TurnSeconds = _turnSeconds;
    o.SpawnMode = std::string(_randomSpawns ? "random" : "map");
    o.Economy = _payroll ? "payroll" : "flat";
    o.Mutators = _mutators;
    // Needs o.MaxPlayers, so it stays below that assignment. A map for eight with five players
    // leaves three seats, and six wanted AI seats become three. The inner max keeps the bounds of
    // std::clamp in order.
    o.AiSeats = std::clamp(_aiSeats, 0, std::max(0, map->MaxPlayers() - o.MaxPlayers));
    return o;
}

// Checks the password, then the map, then the ruleset, and sends only when they all pass. A
// refused attempt leaves the typed password in place, so the player can correct it.
void OnlineLobbyScreen::TryCreate() {
    if (!_publicRoom && !RoomPasswordRules::Valid(std::string_view(_createPassword))) {
        // The password entry is on the first rules page of the compact form; turning to it puts
        // the field in view beside the notice.
        _compactRulePage = 0;
        _lobby->Notice(LocMessage::Of("online.password_requirements"));
        return;
    }
    std::optional<CreateRoomOptions> options = BuildOptions();
    if (!options.has_value()) {
        return;
    }
    if (!options->RulesetId.has_value() || options->RulesetId->empty()) {
        _lobby->Notice(LocMessage::Of("online.ruleset_unavailable"));
        return;
    }
    _lobby->Create(std::move(*options));
    // BuildOptions has already copied the password into the request. The form forgets it at once,
    // whatever comes of the request, so the next private room needs it typed again.
    _createPassword.clear();
}

// --- Wide form ------------------------------------------------------------------------------------------------------

void OnlineLobbyScreen::DrawCreate(float x, float y, float w, float h) {
    const UiStyles& st = UiSkin::Styles();
    Gui::Box(UiSkin::R(x, y, w, h), {}, *st.Panel);
    _texts->Label(SlotTitle, {}, UiSkin::V(x + 10, y + 4, w - 20, 28), st.LabelBold,
                  [] { return Loc::T("ui.b.lobby.create_title"); });
    // The maps get 52 percent of the width, and the floor puts the border between the columns on a
    // whole offset from the left edge.
    const float a = std::floor(0.52f * w);
    DrawMapRows(x + 6, y + 36, a - 8, h - 44);
    DrawRules(x + a, y + 36, w - a - 6, h - 44);
}

void OnlineLobbyScreen::DrawMapRows(float x, float y, float w, float h) {
    const UiStyles& st = UiSkin::Styles();
    const auto& maps = _lobby->Maps;
    if (maps.empty()) {
        const bool busy = _lobby->Busy;
        _texts->Wrapped(SlotMapsNote, TextKey().Add(std::int64_t{busy}), UiSkin::V(x + 6, y, w, 52), *st.SmallWrap,
                        [&] { return Loc::T(busy ? "ui.b.lobby.maps_loading" : "ui.b.lobby.maps_none"); });
        return;
    }
    // Rows share the height up to a maximum: ten maps in 400 units get 40 each, while five would
    // get 80 and are held to 56. A null entry is skipped but keeps its place, because the position
    // comes from the index.
    const float rh = std::min(MapRowMax, h / static_cast<float>(std::max<std::size_t>(1, maps.size())));
    const bool wasEnabled = Gui::Enabled();
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const std::shared_ptr<const LobbyMap>& map = maps[i];
        if (map == nullptr) {
            continue;
        }
        const float ry = y + rh * static_cast<float>(i);
        const bool chosen = static_cast<int>(i) == _mapIndex;
        // Only the button is disabled for a map that is not ready. The state is restored before
        // the labels, so the loading or error text is drawn in the form's own state.
        Gui::SetEnabled(wasEnabled && map->Ready());
        // The button has no caption of its own; the title, the line under it and the badge are
        // drawn over it afterwards.
        const bool pressed = _nav.Button(UiSkin::R(x, ry, w, rh - 4), {}, chosen ? *st.Selected : *st.Button);
        Gui::SetEnabled(wasEnabled);
        if (pressed) {
            Select(static_cast<int>(i));
        }
        const TextKey key = MapKey(*map);
        _texts->Label(SlotOf(SlotMapTitles, i), key, UiSkin::V(x + 8, ry, w - 80, 0.55f * rh), st.Small, [&] {
            return map->Title() + " <size=" + std::to_string(UiSkin::Px(12)) + ">v" +
                   std::to_string(map->Info.VersionNo) + "</size>";
        });
        _texts->Label(SlotOf(SlotMapSubs, i), key, UiSkin::V(x + 8, ry + 0.45f * rh, w - 80, 0.5f * rh), st.Tiny, [&] {
            if (map->Ready()) {
                return Loc::F("ui.b.lobby.map_sub", map->PlayersLabel(), map->SizeLabel());
            }
            return "<color=#ff9090>" + map->Error.value_or(Loc::T("ui.b.common.loading")) + "</color>";
        });
        if (map->Format2()) {
            const Rect badge = UiSkin::V(x + w - 76, ry + (rh - 4) / 2 - 10, 68, 20);
            UiSkin::Fill(badge, BadgeFill);
            // One slot serves the badges of all rows, because their text and width are the same.
            const ScreenTexts::Shown& wild = _texts->Shrink(SlotBadge, {}, st.SmallCenter, badge.Width,
                                                            [] { return Loc::T("ui.b.lobby.wild_badge"); });
            GuiText::Label(badge, wild.Text, *wild.Style);
        }
    }
}

TextKey OnlineLobbyScreen::FormKey() const {
    const std::shared_ptr<const LobbyMap> map = SelectedMap();
    const bool ready = map != nullptr && map->Ready();
    return TextKey()
        .Add(std::int64_t{_publicRoom})
        .Add(std::int64_t{_players})
        .Add(std::int64_t{ready ? map->MinPlayers() : 2})
        .Add(std::int64_t{ready ? map->MaxPlayers() : 2})
        .Add(std::int64_t{ready && map->Format2()})
        .Add(std::int64_t{_teams})
        .Add(std::int64_t{_teamCount})
        .Add(std::int64_t{_rounds})
        .Add(std::int64_t{_weather})
        .Add(std::int64_t{_turnSeconds})
        .Add(std::int64_t{_randomSpawns})
        .Add(std::int64_t{_payroll})
        .Add(std::int64_t{_mutators})
        .Add(std::int64_t{_aiSeats})
        .Add(std::int64_t{_testArsenal});
}

// Draws one arrow row and returns its step, or 0 while the row or the whole GUI is disabled, so
// callers can pass the result straight to ApplyStep. The slot must differ between rows, since the
// key does not tell them apart.
int OnlineLobbyScreen::Row(std::uint32_t slot, const Rect& virtualRect, Rule rule, bool enabled) {
    const bool wasEnabled = Gui::Enabled();
    Gui::SetEnabled(wasEnabled && enabled);
    const int step = _texts->Stepper(_nav, slot, FormKey(),
                                     UiSkin::R(virtualRect.X, virtualRect.Y, virtualRect.Width, virtualRect.Height),
                                     [&] { return RuleLabel(rule); });
    // Read before the state is restored; afterwards it would tell about the form and not about
    // this row.
    const bool counted = Gui::Enabled();
    Gui::SetEnabled(wasEnabled);
    return counted ? step : 0;
}

void OnlineLobbyScreen::DrawRules(float x, float y, float w, float h) {
    const UiStyles& st = UiSkin::Styles();
    const bool wasEnabled = Gui::Enabled();
    const std::shared_ptr<const LobbyMap> map = SelectedMap();
    const bool ready = map != nullptr && map->Ready();
    const bool live = ready && wasEnabled;
    const bool arsenal = TestArsenalAllowed();
    // Every row that is drawn shares the height left above the create button.
    const int rows = RuleCount - 1 + (_publicRoom ? 0 : 1) + (arsenal ? 1 : 0);
    // A public room without the test arsenal has 11 rows: with h = 600 they share 480 and get
    // about 43.6 each. A private room with the arsenal has 13 and gets about 36.9.
    const float rh = std::min(RuleRowMax, (h - CreateFooter) / static_cast<float>(rows));
    // Each step is applied before the next row is drawn, so the rows below already see it:
    // switching to teams can open the team count in the same pass.
    auto row = [&](Rule rule) {
        const int step = Row(SlotOf(SlotRules, static_cast<std::size_t>(rule)), Rect{x + 4, y, w - 8, rh - 4}, rule,
                             live && RuleOpen(rule));
        y += rh;
        ApplyStep(rule, step);
    };
    row(Rule::RoomType);
    if (!_publicRoom) {
        Gui::SetEnabled(live);
        DrawEntry(InputKind::CreatePassword, Rect{x + 4, y, w - 8, rh - 4});
        Gui::SetEnabled(wasEnabled);
        y += rh;
    }
    // Comes before the player and team rows, whose labels and conditions read _players.
    if (ready) {
        _players = ClampPlayers(_players, map->MinPlayers(), map->MaxPlayers());
    }
    for (Rule rule : {Rule::Players, Rule::Mode, Rule::TeamCount, Rule::Rounds, Rule::Weather, Rule::TurnTime,
                      Rule::Spawns, Rule::Economy, Rule::Mutators, Rule::AiSeats}) {
        row(rule);
    }
    if (arsenal) {
        row(Rule::TestArsenal);
    }
    // Taken directly before the button, because the number of controls above it changes with the
    // room type and the test arsenal.
    _createIndex = _nav.NextIndex();
    Gui::SetEnabled(live && CanCreateTeams());
    const bool pressed = _texts->Button(_nav, SlotCreate, {}, UiSkin::R(x + 4, y + 8, w - 8, 60), st.Big,
                                        [] { return Loc::T("ui.b.lobby.create"); });
    Gui::SetEnabled(wasEnabled);
    _texts->Wrapped(SlotNote, {}, UiSkin::V(x + 4, y + 72, w - 8, 44), *st.SmallWrap,
                    [] { return Loc::T("ui.b.lobby.rules_note"); });
    // Runs after the GUI state is restored and the note is drawn, since TryCreate may change the
    // form's own state.
    if (pressed) {
        TryCreate();
    }
}

// --- Compact form ---------------------------------------------------------------------------------------------------

void OnlineLobbyScreen::DrawCompactCreate(float x, float y, float w, float h) {
    const UiStyles& st = UiSkin::Styles();
    const bool wasEnabled = Gui::Enabled();
    Gui::Box(UiSkin::R(x, y, w, h), {}, *st.Panel);
    const float cw = std::floor((w - 24) / 2);
    const auto& maps = _lobby->Maps;
    const int count = static_cast<int>(maps.size());
    // The 56 units are kept for the page stepper below the list: h = 300 leaves 244, which holds
    // five rows of 48. At least one row is assumed, which also keeps the next line from dividing
    // by zero.
    const int n = std::max(1, static_cast<int>(std::floor((h - 56) / CompactRow)));
    // Rounds up, so a part-filled last page counts: 12 maps at five a page give (12 + 4) / 5 = 3.
    // An empty list still has one page.
    const int pages = std::max(1, (count + n - 1) / n);
    // The list or the height may have shrunk since the last pass, which could leave the kept page
    // past the end.
    _compactMapPage = std::clamp(_compactMapPage, 0, pages - 1);
    if (maps.empty()) {
        const bool busy = _lobby->Busy;
        _texts->Wrapped(SlotMapsNote, TextKey().Add(std::int64_t{busy}), UiSkin::V(x + 8, y + 8, cw, 48), *st.SmallWrap,
                        [&] { return Loc::T(busy ? "ui.b.lobby.maps_loading" : "ui.b.lobby.maps_none"); });
    }
    const int first = _compactMapPage * n;
    for (int i = first; i < std::min(count, first + n); ++i) {
        const std::shared_ptr<const LobbyMap>& map = maps[static_cast<std::size_t>(i)];
        if (map == nullptr) {
            continue;
        }
        const Rect r = UiSkin::R(x + 8, y + 6 + CompactRow * static_cast<float>(i - first), cw, 44);
        Gui::SetEnabled(wasEnabled && map->Ready());
        // The slot uses the map's index in the whole list, not its row on the page, so turning
        // pages does not make two maps share a kept text.
        const bool pressed = _texts->Button(_nav, SlotOf(SlotCompactMaps, static_cast<std::size_t>(i)), MapKey(*map), r,
                                            i == _mapIndex ? st.Selected : st.Button,
                                            [&] { return map->Title() + "  " + map->PlayersLabel(); });
        Gui::SetEnabled(wasEnabled);
        if (pressed) {
            Select(i);
        }
    }
    const TextKey mapPage = TextKey().Add(std::int64_t{_compactMapPage}).Add(std::int64_t{pages});
    const int mapStep = _texts->Stepper(_nav, SlotMapPage, mapPage, UiSkin::R(x + 8, y + h - 46, cw, 40),
                                        [&] { return Loc::F("online.map_page", _compactMapPage + 1, pages); });
    // As in Row, a step counts only while the GUI is enabled. Stepping back from the first of
    // three pages gives -1 + 3 + 0 = 2, the last one.
    if (Gui::Enabled()) {
        _compactMapPage = Wrap(mapStep + pages + _compactMapPage, pages);
    }

    const float rx = x + cw + 16;
    const float rw = w - cw - 24;
    _compactRulePage = std::clamp(_compactRulePage, 0, CompactRulePages - 1);
    const bool live = wasEnabled && ReadyMapSelected();
    // Counts the entries of CompactRules, password included; 9 cuts off the test arsenal at the
    // end.
    const int total = TestArsenalAllowed() ? 10 : 9;
    float ry = y + 6;
    // Page 0 holds entries 0 and 1, page 4 holds 8 and 9, or only 8 without the test arsenal.
    for (int i = 2 * _compactRulePage; i < std::min(total, 2 * _compactRulePage + 2); ++i) {
        DrawCompactRule(i, rx, ry, rw, live);
    }
    // Two rows of 50 from y + 6 end at y + 106, so the stepper has a fixed place that does not
    // move when a page holds one row.
    const int pageStep = _texts->Stepper(
        _nav, SlotRulesPage, TextKey().Add(std::int64_t{_compactRulePage}), UiSkin::R(rx, y + 110, rw, 40),
        [&] { return Loc::F("online.settings_page", _compactRulePage + 1, CompactRulePages); });
    if (Gui::Enabled()) {
        _compactRulePage = Wrap(pageStep + _compactRulePage + CompactRulePages, CompactRulePages);
    }

    _createIndex = _nav.NextIndex();
    Gui::SetEnabled(live && CanCreateTeams());
    const bool pressed = _texts->Button(_nav, SlotCreate, {}, UiSkin::R(rx, y + h - 60, rw, 54), st.Big,
                                        [] { return Loc::T("ui.b.lobby.create"); });
    Gui::SetEnabled(wasEnabled);
    if (pressed) {
        TryCreate();
    }
}

void OnlineLobbyScreen::DrawCompactRule(int index, float x, float& y, float w, bool live) {
    const UiStyles& st = UiSkin::Styles();
    const Rect r{x, y, w, 46};
    // Advanced before the early returns below, so the password entry takes up a row like the
    // others.
    y += CompactRuleStep;
    const std::shared_ptr<const LobbyMap> map = SelectedMap();
    // Done for each entry because a page shows only two, and the player row may not be among them
    // while the mode and team rows still read the number.
    if (map != nullptr && map->Ready()) {
        _players = ClampPlayers(_players, map->MinPlayers(), map->MaxPlayers());
    }
    if (index == CompactPassword) {
        // The note takes the field's place, so the other entries keep their pages when the room
        // type changes.
        if (_publicRoom) {
            _texts->Label(SlotNoPassword, {}, UiSkin::V(r.X, r.Y, r.Width, r.Height), st.SmallCenter,
                          [] { return Loc::T("online.public_no_password_short"); });
            return;
        }
        const bool wasEnabled = Gui::Enabled();
        // The entry has no row of its own to disable it, so the state is set around it and
        // restored before returning.
        Gui::SetEnabled(live);
        DrawEntry(InputKind::CreatePassword, r);
        Gui::SetEnabled(wasEnabled);
        return;
    }
    const Rule rule = CompactRules[index];
    const int step = Row(SlotOf(SlotCompactRules, static_cast<std::size_t>(index)), r, rule, live && RuleOpen(rule));
    ApplyStep(rule, step);
}

}  // namespace tarvik
