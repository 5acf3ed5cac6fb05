#pragma once

#include <functional>
#include <memory>
#include <string>

#include "client/app/screens/daily_preview.h"
#include "client/app/screens/daily_run.h"
#include "client/ui/kit/menu_nav.h"

namespace tarvik {

class BattleState;
class GameApp;
class MatchSet;
struct CompiledMap;
struct MatchConfig;

/// The daily challenge: the screen that presents the day's duel (date chip, title, a painting of the island with
/// its sky and wind, the rules, the three goal cards with the day's best, Play and Close), the day's match
/// configuration, and the scoring and recording of finished runs in the preferences. Made once with the app.
/// Main thread only.
class DailyChallenge {
public:
    /// Preference holding the day's best run.
    static constexpr std::string_view RecordKey = "Tarvik.Daily.v1";
    using Factory = std::function<MatchConfig(int day, std::shared_ptr<const CompiledMap> map)>;
    /// Makes the day's configuration; tests swap it.
    static Factory ConfigFactory;
    /// Seconds since the Unix epoch; tests swap it to move the day.
    static std::function<std::int64_t()> Clock;

    DailyChallenge();

    /// The title screen's line under its daily button.
    [[nodiscard]] const std::string& Status();
    void Open();
    void HandleKeys();
    void Draw(GameApp& app);
    /// Scores a recorded round of a challenge match and keeps it when it beats the day's best.
    void Record(MatchSet& match, const BattleState& state);
    /// Play: the day's match; false when it could not start.
    bool Begin(GameApp& app);

    [[nodiscard]] bool Visible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }
    [[nodiscard]] int Day() const { return _day; }
    [[nodiscard]] const DailyRun& Best() const { return _best; }
    [[nodiscard]] const std::string& Brief() const { return _brief; }
    [[nodiscard]] const std::string& Chip() const { return _chip; }
    [[nodiscard]] const DailyPreview& Preview() const { return _preview; }

    /// The result screen's block: the title or record title with the stars, and the goal cards.
    static void DrawResult(const MatchSet& match, const BattleState& state, float x, float y);
    [[nodiscard]] static const std::string& GoalText(int i);
    /// Three goal cards side by side; `final` shows unmet goals as lost.
    static void Goals(float x, float y, float width, const DailyRun& run, bool final);
    /// The run a finished battle of a challenge match earned; the empty run unless seat 0 won.
    [[nodiscard]] static DailyRun Score(const MatchSet& match, const BattleState& state);
    [[nodiscard]] static MatchConfig CreateConfig(int day, std::shared_ptr<const CompiledMap> map);
    /// The challenge day now, by `Clock`.
    [[nodiscard]] static int Today();

private:
    void Refresh();

    MenuNav _nav;
    int _day = 0;
    int _version = -1;
    std::string _status;
    std::string _date;
    std::string _brief;
    std::string _chip;
    // Fixed texts of the screen, kept for the language version.
    std::string _title;
    std::string _rules;
    std::string _failure;
    std::string _reset;
    std::string _play;
    std::string _close;
    DailyPreview _preview;
    DailyRun _best;
    bool _failed = false;
    bool _visible = false;
};

}  // namespace tarvik
