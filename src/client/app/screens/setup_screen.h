#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/match/match_config.h"
#include "client/ui/kit/menu_nav.h"
#include "host/render/shading/color.h"

namespace tarvik {

class GameApp;
struct MapEntry;

/// The local match screen: the map, the rules and who sits in each seat (a person, the computer at one of three
/// strengths, or nobody). It edits one configuration and hands a copy to the app on Start. Three columns on screens
/// at least 600 virtual units high, else three tabs with paged lists. Spawns, economy, turn timer and test arsenal
/// are remembered in the preferences as soon as they change. Main thread only.
class SetupScreen {
public:
    /// Label keys of the seat kinds: the four seat kinds, then a seat that does not play.
    static constexpr std::array<std::string_view, 5> KindKeys = {
        "ui.a.setup.seat_human",   "ui.a.setup.seat_ai_easy", "ui.a.setup.seat_ai_normal",
        "ui.a.setup.seat_ai_hard", "ui.a.setup.seat_off",
    };
    /// The kind stepper's value of a seat that does not play.
    static constexpr int Off = 4;
    /// Below this virtual height the compact layout is used.
    static constexpr float CompactBelow = 600.0f;

    explicit SetupScreen(GameApp& app);

    /// Opens on a copy of the last configuration (or the defaults) with the saved choices applied.
    void Show(const MatchConfig* last);
    void Hide() { _visible = false; }
    [[nodiscard]] bool Visible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }
    void HandleKeys();
    void Draw();
    void FocusControl(int index) { _nav.SetFocus(index); }

    // The edits the controls make, open to the scenario runner and tests.
    void SelectMap(MapEntry* entry);
    void SetPlayerCount(int n);
    void ToggleTeams();
    void SetTeamCount(int t);
    void SetKind(int seat, int kind);
    /// Steps a rule row (0 to RuleCount() - 1) as its stepper would; nothing for a disabled row.
    void StepRule(int row, int step);
    /// Steps a seat's kind stepper, cycling Human, AI easy, AI normal, AI hard, off.
    void StepKind(int seat, int step);
    /// The seat's value on its kind stepper: its kind while it plays, else Off.
    [[nodiscard]] int KindOf(int seat) const;
    [[nodiscard]] Color Chip(int seat, bool teams) const;
    [[nodiscard]] static MapEntry* First();

    /// 12 rows with the test arsenal row, else 11.
    [[nodiscard]] static int RuleCount();
    [[nodiscard]] std::string RuleLabel(int row) const;
    [[nodiscard]] bool RuleEnabled(int row) const;
    [[nodiscard]] static std::string OnOff(bool on);
    [[nodiscard]] static std::string SpawnModeName(tarvik::SpawnMode mode);
    [[nodiscard]] static std::string EconomyModeName(std::string_view mode);
    /// Width of the format-2 badge for a maps column, virtual units.
    [[nodiscard]] float BadgeWidth(float column);

    [[nodiscard]] const MatchConfig& Config() const { return *_cfg; }
    /// The configuration for editing from outside; the shown texts are rebuilt.
    [[nodiscard]] MatchConfig& Config() {
        ++_revision;
        return *_cfg;
    }
    [[nodiscard]] const std::optional<std::string>& Error() const { return _error; }
    [[nodiscard]] MenuNav& Nav() { return _nav; }
    void SetCompactTab(int tab) { _compactTab = tab; }
    /// Rows per page and pages of a compact list: rows = max(1, floor((h - 56) / pitch)).
    [[nodiscard]] static int RowsPerPage(float listHeight, float pitch);
    [[nodiscard]] static int Pages(int items, int rows);

private:
    void DrawMaps(float x, float y, float w, float h);
    void DrawRules(float x, float y, float w, float h);
    void DrawSeats(float x, float y, float w, float h);
    void DrawCompact(float W, float H);
    void DrawCompactMaps(float x, float y, float w, float h);
    void DrawCompactRules(float x, float y, float w, float h);
    void DrawCompactSeats(float x, float y, float w, float h);
    int Pager(float x, float y, float w, float h, std::string_view key, int& page, int pages);
    /// Rebuilds every shown text when the configuration or the language changed since the last build.
    void RefreshTexts();

    /// The shown texts, so that a steady frame formats nothing.
    struct Shown {
        int Revision = -1;
        int Loc = -1;
        std::string Back, Title, Start, Maps, Rules, Wild, Seats;
        std::optional<std::string> Invalid;
        std::string Message;
        std::array<std::string, 12> RuleLabels;
        std::array<std::string, MatchConfig::MaxSeats> KindLabels, TeamLabels;
        std::vector<std::string> MapDetails, MapCompact;
        std::array<std::string, 3> PageLabels;
        std::array<int, 3> PageKeys{-1, -1, -1};
    };

    GameApp& _app;
    MenuNav _nav;
    std::optional<MatchConfig> _cfg;
    std::optional<std::string> _error;
    bool _visible = false;
    int _compactTab = 0;
    int _compactMapPage = 0;
    int _compactRulePage = 0;
    int _compactSeatPage = 0;
    int _revision = 0;
    Shown _texts;
    float _badgeW = 0.0f;
    int _badgeVersion = -1;
};

}  // namespace tarvik
