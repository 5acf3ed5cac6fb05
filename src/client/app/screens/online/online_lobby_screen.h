#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/ui/kit/menu_nav.h"
#include "client/ui/loc/loc_message_serial.h"
#include "host/gui/gui_style.h"
#include "host/gui/rect.h"

namespace tarvik {

class IOnlineScreenHost;
class LobbySession;
class ScreenTexts;
class TextKey;
class TouchKeyboard;
struct CreateRoomOptions;
struct LobbyMap;
struct MatchHistoryRow;

/// The online lobby: the create-room form on the left (or the first compact tab), the join box with the invite
/// code and an optional password, the public rooms and the last matches on the right (or the second tab), the
/// status line and a rejoin button for a match still running. Draws over the whole screen while the lobby session
/// is in its lobby phase; it owns no network logic and only reads the session and calls its operations. Wide
/// layout from 600 virtual units of height, compact below. Virtual units. Main thread.
class OnlineLobbyScreen {
public:
    /// The three text entries of the screen.
    enum class InputKind : std::uint8_t { InviteCode = 0, CreatePassword = 1, JoinPassword = 2 };

    /// The create form's rules, in the wide form's order.
    enum class Rule : std::uint8_t {
        RoomType,
        Players,
        Mode,
        TeamCount,
        Rounds,
        Weather,
        TurnTime,
        Spawns,
        Economy,
        Mutators,
        AiSeats,
        TestArsenal,
    };

    /// Weather level ids, indexed by the form's weather choice.
    static constexpr std::array<std::string_view, 4> WeatherIds{"off", "calm", "random", "chaos"};
    /// Below this virtual height the compact layout is used.
    static constexpr float CompactBelow = 600.0f;
    /// Longest invite code that may be typed, 16-bit units.
    static constexpr int CodeLimit = 12;
    /// Longest password that may be typed, 16-bit units.
    static constexpr int PasswordLimit = 32;
    /// The back button, virtual units.
    static constexpr Rect BackRect{8, 8, 100, 44};

    OnlineLobbyScreen(IOnlineScreenHost& app, std::shared_ptr<LobbySession> lobby);
    ~OnlineLobbyScreen();
    OnlineLobbyScreen(const OnlineLobbyScreen&) = delete;
    OnlineLobbyScreen& operator=(const OnlineLobbyScreen&) = delete;

    /// The whole screen for one GUI pass.
    void Draw();
    /// The screen's keys, once a frame while it shows.
    void HandleKeys();
    /// Asks for the initial focus again and forgets both typed passwords (each opening of the lobby).
    void ResetFocus();

    /// The invite code as typed (upper-case, at most 12 units).
    [[nodiscard]] const std::string& Code() const { return _code; }
    /// Stores the code unchanged; none becomes "".
    void SetCode(const std::optional<std::string>& code);

    // The create form, also driven from outside by the scenario runner.
    /// The lobby map at the selected index; none when the index lies outside the list.
    [[nodiscard]] std::shared_ptr<const LobbyMap> SelectedMap() const;
    /// Selects the first ready map whose official slug is `slug` (exact); false, and nothing changes, without one.
    bool SelectMap(std::string_view slug);
    /// Players, clamped to the selected map's range when a ready map is selected.
    void SetPlayers(int players);
    /// Team mode; four teams only when asked and at least four players.
    void SetTeams(bool teams, int teamCount);
    void SetRandomSpawns(bool random);
    /// The room the form describes; none without a ready selected map.
    [[nodiscard]] std::optional<CreateRoomOptions> BuildOptions() const;

    /// The label of a room's weather id: the localised level for one of WeatherIds, else the id itself.
    [[nodiscard]] static std::string WeatherLabel(std::string_view id);
    /// The label of a room's spawn mode: "random" is random spawns, anything else the map's spawns.
    [[nodiscard]] static std::string SpawnModeLabel(std::string_view id);

    // Read by tests.
    [[nodiscard]] MenuNav& Nav() { return _nav; }
    [[nodiscard]] int Players() const { return _players; }
    [[nodiscard]] bool Teams() const { return _teams; }
    [[nodiscard]] int TeamCount() const { return _teamCount; }
    [[nodiscard]] int Rounds() const { return _rounds; }
    [[nodiscard]] int Weather() const { return _weather; }
    [[nodiscard]] int TurnSeconds() const { return _turnSeconds; }
    [[nodiscard]] int AiSeats() const { return _aiSeats; }
    [[nodiscard]] bool PublicRoom() const { return _publicRoom; }
    [[nodiscard]] const std::string& CreatePassword() const { return _createPassword; }
    [[nodiscard]] const std::string& JoinPassword() const { return _joinPassword; }
    [[nodiscard]] int RoomPage() const { return _roomPage; }
    [[nodiscard]] int CompactRulePage() const { return _compactRulePage; }
    [[nodiscard]] bool CompactFind() const { return _compactFind; }
    [[nodiscard]] int CreateIndex() const { return _createIndex; }
    [[nodiscard]] int ResumeIndex() const { return _resumeIndex; }
    /// Stores a typed entry as the text field, the touch keyboard or the web prompt would.
    void SetEntryValue(InputKind kind, const std::optional<std::string>& text);
    [[nodiscard]] const std::string& EntryValue(InputKind kind) const;
    /// Steps a rule as its stepper would (by its index in Rule); the rows' own conditions are not checked.
    void StepRule(int rule, int step);
    /// The text of a public room's row.
    [[nodiscard]] std::string PublicRoomLine(int index) const;
    /// The footer's status line as last drawn, wrapped: the running operation's label or the lobby's status.
    [[nodiscard]] const std::string& StatusLine() const;
    /// The history line of a finished match, as the list shows it.
    [[nodiscard]] std::string HistoryLine(const MatchHistoryRow& row) const;
    /// The title of the lobby map of a version id, or the short id.
    [[nodiscard]] std::string MapTitle(const std::optional<std::string>& versionId) const;
    /// The web prompt or the touch keyboard stands in for the native text fields.
    [[nodiscard]] static bool PopupTextInput();
    [[nodiscard]] static std::string_view EntryName(InputKind kind);
    [[nodiscard]] static std::string EntryTitle(InputKind kind);
    [[nodiscard]] static int EntryLimit(InputKind kind);
    /// Checks the code and asks the lobby session to join.
    void TryJoin();
    /// Checks the form and asks the lobby session to create the room.
    void TryCreate();

private:
    // The screen.
    void DrawWide(float w, float h, float left);
    void DrawCompact(float w, float h, float left);
    void DrawStatus(float w, float h);
    void DrawJoin(float x, float y, float w, float h);
    void DrawPublicRooms(float x, float y, float w, float h);
    void DrawHistory(float x, float y, float w, float h);
    void PlaceInitialFocus(bool compact);
    [[nodiscard]] std::string HeaderText() const;
    /// What the header shows besides the fixed texts.
    [[nodiscard]] TextKey HeaderKey() const;
    /// What of the lobby maps the titles of rooms and matches depend on.
    [[nodiscard]] TextKey MapsKey() const;
    [[nodiscard]] TextKey RoomKey(int index, TextKey maps) const;
    [[nodiscard]] TextKey FormKey() const;
    void RefreshPresence();

    // Text entry.
    void DrawEntry(InputKind kind, const Rect& virtualRect);
    void BeginEntry(InputKind kind);
    void PollTextKeyboard();
    [[nodiscard]] bool FieldFocused() const;
    [[nodiscard]] const GuiStyle& Field();

    // The create form.
    void Select(int index);
    void DrawCreate(float x, float y, float w, float h);
    void DrawMapRows(float x, float y, float w, float h);
    void DrawRules(float x, float y, float w, float h);
    /// One rule row's stepper; its step, counted only while the GUI is enabled for it.
    int Row(std::uint32_t slot, const Rect& virtualRect, Rule rule, bool enabled);
    void DrawCompactCreate(float x, float y, float w, float h);
    void DrawCompactRule(int index, float x, float& y, float w, bool live);
    void ApplyStep(Rule rule, int step);
    [[nodiscard]] std::string RuleLabel(Rule rule) const;
    [[nodiscard]] bool RuleOpen(Rule rule) const;
    [[nodiscard]] bool ReadyMapSelected() const;
    [[nodiscard]] bool TestArsenalAllowed() const;
    [[nodiscard]] bool CanCreateTeams() const;

    int _compactMapPage = 0;
    int _compactRulePage = 0;
    int _createIndex = -1;
    int _mapIndex = 0;
    int _players = 2;
    bool _teams = false;
    int _teamCount = 2;
    int _rounds = 1;
    int _weather = 0;
    bool _testArsenal;
    int _turnSeconds = 30;
    bool _payroll = false;
    bool _mutators = false;
    int _aiSeats = 0;
    bool _randomSpawns = true;
    bool _publicRoom = true;
    std::string _createPassword;
    IOnlineScreenHost& _app;
    std::shared_ptr<LobbySession> _lobby;
    MenuNav _nav;
    std::string _code;
    std::string _joinPassword;
    std::unique_ptr<TouchKeyboard> _textKeyboard;
    InputKind _keyboardKind = InputKind::InviteCode;
    InputKind _editingKind = InputKind::InviteCode;
    std::shared_ptr<GuiStyle> _field;
    float _fieldScale = 0.0f;
    bool _focusPending = true;
    bool _focusField = false;
    int _resumeIndex = -1;
    int _roomPage = 0;
    bool _compactFind = false;
    /// The texts drawn frame after frame, built again only when what they show changes.
    std::unique_ptr<ScreenTexts> _texts;
    /// Tells the status line's kept text when the lobby's status or busy label changes.
    LocMessageSerial _statusShown;
    /// The presence counts' label, read again every second.
    std::string _presence;
    double _presenceAt = -1;
    /// The text fields' editing buffer.
    std::string _edit;
    /// Tells the web prompt's late answer whether the screen still exists.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace tarvik
