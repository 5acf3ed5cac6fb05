/*
 * Runs the daily challenge from menu to saved record. Refresh is the hub: it reloads the best run
 * and all texts when the day or language changes, and Status, Open, Draw and Record go through it
 * before using them. Draw lays out the screen and turns a Play click into Begin, which generates
 * the island and starts the match. When a round ends, Score turns the battle state into a
 * DailyRun, Record stores it if it is better, and DrawResult shows it with the same goal cards as
 * the menu.
 */
#include "client/app/screens/daily_challenge.h"

#include <algorithm>
#include <array>
#include <exception>

#include "client/app/game_app.h"
#include "client/app/hud/overlays.h"
#include "client/app/screens/daily_briefing.h"
#include "client/app/screens/daily_stars.h"
#include "client/app/screens/title_opening.h"
#include "client/match/match_config.h"
#include "client/match/match_set.h"
#include "client/ui/input/key_bindings.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/turns/turn_flow.h"
#include "core/contracts/match_result.h"
#include "core/maps/islands/random_island_map.h"
#include "core/maps/map_compile_result.h"
#include "core/rules/ruleset.h"
#include "host/app/log.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/system/preferences.h"

namespace tarvik {

namespace {

constexpr Color ChipAccent{0.47f, 0.87f, 0.94f, 1.0f};
constexpr Color Glow{1.0f, 0.76f, 0.22f, 0.1f};
constexpr float PanelWidth = 668;
constexpr float PanelHeight = 448;
constexpr int GoalCount = 3;

void FittedLabel(const Rect& r, std::string_view text, const TextFit::StylePtr& style) {
    const TextFit::StylePtr fitted = TextFit::Style(style, text, r.Width);
    GuiText::Label(r, text, *fitted);
}

struct GoalTexts {
    std::array<std::string, GoalCount> Texts;
    // Starts at a value meant to match no language version, so the first GoalText call fills the
    // texts.
    int Version = -1;
};

GoalTexts& GoalCache() {
    static GoalTexts goals;
    return goals;
}

std::int64_t SystemClock() {
    const std::int64_t millis = Time::UtcMillis();
    // Rounds down for times before 1970 as well: -1 ms gives second -1, where plain division would
    // give 0 and move the day boundary.
    return millis >= 0 ? millis / 1000 : (millis - 999) / 1000;
}

bool Met(const DailyRun& run, int goal) {
    // Speed and health count only for a run that has a star at all, so a lost battle shows no goal
    // as met.
    if (run.Stars() == 0) {
        return false;
    }
    return goal == 0 || (goal == 1 && run.Fast()) || (goal == 2 && run.Healthy());
}

}  // namespace

DailyChallenge::Factory DailyChallenge::ConfigFactory = [](int day, std::shared_ptr<const CompiledMap> map) {
    return CreateConfig(day, std::move(map));
};
std::function<std::int64_t()> DailyChallenge::Clock = SystemClock;

DailyChallenge::DailyChallenge() {
    _nav.LeftRightMoves = true;
}

int DailyChallenge::Today() {
    return DailyRun::DayAt(Clock());
}

void DailyChallenge::Refresh() {
    const int day = Today();
    // Draw calls this on every pass, so the preferences are read only on a change. Record sets
    // _version to -1 to force its way past this test.
    if (day == _day && _version == Loc::Version()) {
        return;
    }
    _day = day;
    const std::optional<std::string> saved =
        Preferences::Has(RecordKey) ? std::optional<std::string>(Preferences::GetString(RecordKey)) : std::string();
    _best = DailyRun::Read(saved, day);
    // Must come before the status and chip texts, which are built from it.
    _date = DailyRun::DateText(day);
    if (_best.Stars() > 0) {
        _status = Loc::F("ui.daily.best", _best.Stars(), _best.Turns, _best.Health);
        // With a record both lines are the same; without one the title screen names the date and
        // this screen says there is no record.
        _brief = _status;
    } else {
        _status = Loc::F("ui.daily.fresh", _date);
        _brief = Loc::T("ui.daily.no_record");
    }
    _chip = _date + "  ·  " + Loc::T("ui.daily.mode");
    _title = Loc::T("ui.daily.title");
    _rules = Loc::T("ui.daily.rules");
    _failure = Loc::T("ui.daily.failure");
    _reset = Loc::T("ui.daily.reset");
    _play = Loc::T("ui.daily.play");
    _close = Loc::T("ui.common.close");
    _version = Loc::Version();
}

const std::string& DailyChallenge::Status() {
    Refresh();
    return _status;
}

void DailyChallenge::Open() {
    Refresh();
    // Focus and the failure message start afresh on each opening, so an earlier failed start is
    // not shown again.
    _nav.SetFocus(0);
    _failed = false;
    _visible = true;
}

void DailyChallenge::HandleKeys() {
    // Checked first, so a press that closes the screen is not also passed to the menu navigation.
    if (KeyBindings::Down(KeyAction::Cancel)) {
        _visible = false;
        return;
    }
    _nav.HandleKeys();
}

MatchConfig DailyChallenge::CreateConfig(int day, std::shared_ptr<const CompiledMap> map) {
    MatchConfig cfg;
    cfg.MapSlug = "random-sky-islands";
    cfg.MapLabel = Loc::T("ui.daily.title");
    cfg.Map = std::move(map);
    cfg.ChallengeDay = day;
    // The seed depends on the day alone, and Begin generates the island from the same value, so
    // repeated tries on one day get the same map and battle seed.
    const std::uint64_t seed = DailyRun::Seed(day);
    cfg.FixedSeed = seed;
    cfg.TestArsenal = true;
    cfg.Weather = WeatherMode::Random;
    // An even seed lets the human in seat 0 begin, an odd one the computer in seat 1.
    cfg.FirstSeat = static_cast<int>(seed % 2);
    cfg.SpawnMode = SpawnMode::MapSpawns;
    cfg.TurnSeconds = 0;
    cfg.PassDevicePrompt = false;
    // Score and the HUD badge read seat 0 as the player, so the human must stay in this seat.
    cfg.Seats[0] = SeatKind::Human;
    cfg.Seats[1] = SeatKind::AiNormal;
    return cfg;
}

bool DailyChallenge::Begin(GameApp& app) {
    const MapCompileResult island = RandomIslandMap::Generate(DailyRun::Seed(_day));
    // Both are checked, as the report and the map are separate results; on false Draw keeps the
    // screen open with the failure text.
    if (!island.Report.IsValid() || island.Map == nullptr) {
        Log::Error("[Daily] map generation failed");
        return false;
    }
    return app.StartMatch(CreateConfig(_day, island.Map));
}

DailyRun DailyChallenge::Score(const MatchSet& match, const BattleState& state) {
    // An unfinished battle, a draw and a loss all give the empty run, which Record drops because
    // it has no stars.
    if (state.Result == nullptr || state.Result->IsDraw() || state.Result->WinnerSeat != 0) {
        return {};
    }
    const TankState* tank = state.Tank(0);
    // The turn counter may stand past the limit when the battle ends: with a limit of 40, a TurnNo
    // of 41 is scored as 40.
    const int turns = std::min(state.TurnNo, TurnFlow::TurnLimit(state, *match.Rules()));
    // The day comes from the match, not the clock, so Record can tell when midnight passed during
    // play. A missing tank or negative hit points count as 0.
    return {match.Config().ChallengeDay, turns, std::max(0, tank != nullptr ? tank->Hp : 0)};
}

void DailyChallenge::Record(MatchSet& match, const BattleState& state) {
    const DailyRun run = Score(match, state);
    // A run of yesterday's challenge finished today is dropped, since it would otherwise replace
    // today's record.
    if (run.Stars() == 0 || run.Day != Today()) {
        return;
    }
    // Loads today's best first; _best may still belong to an earlier day or have been changed by a
    // previous record.
    Refresh();
    if (!run.Beats(_best)) {
        return;
    }
    // When the record cannot be written the old one stays, in memory too, so that it is not shown or flushed later.
    const std::optional<std::string> previous =
        Preferences::Has(RecordKey) ? std::optional<std::string>(Preferences::GetString(RecordKey)) : std::nullopt;
    // Captures by reference, which works because it is called only inside this function. Without
    // an earlier record it deletes the key instead of writing an empty value.
    const auto restore = [&previous] {
        if (previous.has_value()) {
            Preferences::SetString(RecordKey, *previous);
        } else {
            Preferences::Delete(RecordKey);
        }
    };
    try {
        // SetString changes the stored value at once, so both a false Flush and an exception must
        // put the old value back.
        Preferences::SetString(RecordKey, run.Encode());
        if (!Preferences::Flush()) {
            restore();
            Log::Error("[Daily] could not persist score");
            return;
        }
    } catch (const std::exception&) {
        restore();
        Log::Error("[Daily] could not persist score");
        return;
    }
    // Makes the next Refresh read the new record. This and the DailyBest flag come last, so a
    // failed write never announces a record.
    _version = -1;
    match.DailyBest = true;
}

const std::string& DailyChallenge::GoalText(int i) {
    GoalTexts& goals = GoalCache();
    if (goals.Version != Loc::Version()) {
        goals.Texts[0] = Loc::T("ui.daily.win");
        goals.Texts[1] = Loc::F("ui.daily.speed", DailyRun::TurnTarget);
        goals.Texts[2] = Loc::F("ui.daily.health", DailyRun::HealthTarget);
        goals.Version = Loc::Version();
    }
    // Out-of-range indexes are clamped: -1 gives the win text and 7 the health text.
    return goals.Texts[static_cast<std::size_t>(std::clamp(i, 0, GoalCount - 1))];
}

void DailyChallenge::Goals(float x, float y, float width, const DailyRun& run, bool final) {
    const UiStyles& st = UiSkin::Styles();
    // Three cards with two gaps of 8: a width of 500 gives cards about 161.3 wide.
    const float cw = (width - 16) / 3;
    for (int i = 0; i < GoalCount; ++i) {
        const float xi = x + static_cast<float>(i) * (cw + 8);
        const bool earned = Met(run, i);
        // An unmet goal is still open on the menu screen but lost once the battle is over.
        const DailyStars::Mark mark =
            earned ? DailyStars::Mark::Earned : (final ? DailyStars::Mark::Lost : DailyStars::Mark::ToDo);
        const Color c = DailyStars::Tint(mark);
        Gui::Box(UiSkin::V(xi, y, cw, 86), {}, *st.Panel);
        if (earned) {
            UiSkin::Fill(UiSkin::V(xi + 3, y + 3, cw - 6, 80), Glow);
        }
        UiSkin::Fill(UiSkin::V(xi, y + 83, cw, 3), Color{c.R, c.G, c.B, earned ? c.A : 0.4f});
        DailyStars::Draw(xi + cw / 2, y + 25, 38, mark);
        FittedLabel(UiSkin::V(xi + 4, y + 46, cw - 8, 28), GoalText(i), st.CenterBold);
    }
}

void DailyChallenge::DrawResult(const MatchSet& match, const BattleState& state, float x, float y) {
    const DailyRun run = Score(match, state);
    // The result screen draws this every frame: the title is kept until its stars, record or language change.
    static std::string title;
    static int titleKey = -1;
    // Packs three values into one number: version 3, 2 stars and a record give (24 + 2) * 2 + 1 =
    // 53. Keys stay distinct as long as the star count is below 8.
    const int key = (Loc::Version() * 8 + run.Stars()) * 2 + (match.DailyBest ? 1 : 0);
    if (key != titleKey) {
        titleKey = key;
        title = Loc::T(match.DailyBest ? "ui.daily.record" : "ui.daily.title") + "    " + std::to_string(run.Stars()) +
                " / 3";
    }
    FittedLabel(UiSkin::V(x, y, 500, 26), title, UiSkin::Styles().CenterBold);
    Goals(x, y + 32, 500, run, true);
}

void DailyChallenge::Draw(GameApp& app) {
    if (!_visible) {
        return;
    }
    Refresh();
    const UiStyles& st = UiSkin::Styles();
    if (Gui::IsRepaint()) {
        TitleOpening::Landscape(UiSkin::Width(), UiSkin::Height(), 1, 1);
    }
    // Needs the day that Refresh has just set, and must run before Field reads the picture and
    // labels.
    _preview.Ensure(_day, ConfigFactory);
    const Rect panel = Overlays::CenterPanel(std::min(PanelWidth, UiSkin::Width() - 16), PanelHeight);
    // Narrow panels give up side margin for content: 540 wide keeps 516, while 668 keeps 612.
    const float m = panel.Width < 550 ? 12.0f : 28.0f;
    const float bx = panel.X + m;
    const float by = panel.Y;
    const float bw = panel.Width - 2 * m;
    UiSkin::Fill(UiSkin::V(bx, by, bw, 4), DailyStars::Gold);
    (void)DailyBriefing::Chip(bx + bw / 2, by + 12, _chip, ChipAccent, true);
    FittedLabel(UiSkin::V(bx, by + 36, bw, 58), _title, st.Title);
    DailyBriefing::Field(_preview, _rules, bx, by + 98, bw);
    Goals(bx, by + 208, bw, _best, false);
    GuiText::Label(UiSkin::V(bx, by + 300, bw, 26), _failed ? _failure : _brief, *st.CenterBold);
    // The reset line ends 370 below the panel top. At height 440 the buttons start at 376 and
    // clear it; at 400 they start at 336 and would cover it, so it is left out.
    if (panel.Height >= 440) {
        DailyBriefing::Wrapped(UiSkin::V(bx, by + 326, bw, 44), _reset);
    }
    _nav.Begin();
    const float lw = std::min(0.32f * bw, 168.0f);
    // Leaves 54 for the button and 10 below it on low panels, but never goes lower than 378.
    const float yb = by + std::min(378.0f, panel.Height - 64);
    // Play is handed to the navigation before Close, although Close is drawn on the left.
    const bool play = _nav.Button(UiSkin::R(bx + lw + 10, yb, bw - lw - 10, 54), _play, *st.Big);
    const bool close = _nav.Button(UiSkin::R(bx, yb, lw, 54), _close, *st.Button);
    _nav.End();
    // Clicks are acted on after _nav.End(), so starting a match or hiding the screen cannot cut
    // the navigation pass short.
    if (play) {
        if (Begin(app)) {
            _failed = false;
            _visible = false;
        } else {
            _failed = true;
        }
    } else if (close) {
        _visible = false;
    }
}

}  // namespace tarvik
