// The online scenario: one real match against the server's automated opponent, from the sign-in to the match
// history, and the keyboard check of the online screen.
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "client/app/battle/battle_controller.h"
#include "client/app/game_app.h"
#include "client/app/online/online_battle.h"
#include "client/app/screens/online/online_battle_overlay.h"
#include "client/app/screens/online/online_lobby_screen.h"
#include "client/app/screens/online/online_room_screen.h"
#include "client/app/screens/online/online_screen.h"
#include "client/app/screens/online/online_shop_screen.h"
#include "client/app/screens/title_screen.h"
#include "client/match/session/battle_session.h"
#include "client/net/server_config.h"
#include "client/scenarios/smoke_runner.h"
#include "client/services/archive/award_ceremony.h"
#include "client/services/online/match/match_model.h"
#include "client/services/online/match/match_sync_records.h"
#include "client/services/online/match/online_match_client.h"
#include "client/services/online/match/pending_command.h"
#include "client/services/online/online_session.h"
#include "client/services/online/realtime/realtime_channel.h"
#include "client/services/online/rooms/lobby_map.h"
#include "client/services/online/rooms/lobby_session.h"
#include "client/services/online/rooms/match_history_row.h"
#include "client/services/online/rooms/room_view.h"
#include "client/ui/input/game_input.h"
#include "core/ai/ai_profile.h"
#include "core/battle/codec/state_hasher.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/game_command.h"
#include "core/json/json_writer.h"
#include "core/rules/turn_time_options.h"
#include "core/text/utf16.h"
#include "host/app/launch_options.h"
#include "host/app/log.h"
#include "host/app/time.h"
#include "host/system/platform.h"

namespace tarvik {

namespace {

// The flags are matched as whole arguments. The peer, teams and page-prompt flags count by their
// presence alone, the sign-in flag is followed by two values, and the others by one value read
// through ArgValue or IntArg.
constexpr std::string_view DevLoginFlag = "-tarvik-online-dev-login";
constexpr std::string_view InviteOutFlag = "-tarvik-online-invite-out";
constexpr std::string_view InviteInFlag = "-tarvik-online-invite-in";
constexpr std::string_view PeerFlag = "-tarvik-online-peer";
constexpr std::string_view RoundsFlag = "-tarvik-online-rounds";
constexpr std::string_view TurnSecondsFlag = "-tarvik-online-turn-seconds";
constexpr std::string_view AiFlag = "-tarvik-online-ai";
constexpr std::string_view MapFlag = "-tarvik-online-map";
constexpr std::string_view PlayersFlag = "-tarvik-online-players";
constexpr std::string_view TeamsFlag = "-tarvik-online-teams";
constexpr std::string_view MaxTurnsFlag = "-tarvik-online-max-turns";
constexpr std::string_view PagePromptFlag = "-tarvik-online-page-prompt";
constexpr std::string_view DefaultMap = "three-islands";
constexpr int TeamCount = 2;
constexpr std::size_t ShortIdLength = 8;

// Waits, on the run clock.
constexpr float LeftoverSeconds = 60.0f;
// Also bounds the wait for a second human player, since AwaitOnlineMatch uses it whether the other
// seat goes to the bot or to another run.
constexpr float BotJoinSeconds = 180.0f;
constexpr float InviteSeconds = 180.0f;
constexpr float RoomPollSeconds = 0.5f;
// One budget for a whole call of PlayOnline: the wait for the battle to be built and the turn loop
// share the same deadline.
constexpr float MatchSeconds = 600.0f;
constexpr float DropSettleSeconds = 20.0f;
// The page's prompt: how long one stays open before it is asked again, and how many times.
constexpr float PromptSeconds = 10.0f;
constexpr int PromptTries = 6;
constexpr float ResultSeconds = 60.0f;
// Longest the award cards may cover the result panel.
constexpr float CeremonySeconds = 30.0f;

LobbySession* LobbyOf(const GameApp* app) {
    return app != nullptr ? app->Lobby() : nullptr;
}

// Checks the phase and the pointer together, so a caller that gets true may dereference
// lobby->Room without another test.
bool InRoom(const LobbySession* lobby) {
    return lobby != nullptr && lobby->Phase == LobbyPhase::Room && lobby->Room != nullptr;
}

bool OnlineScreenVisible(const GameApp* app) {
    return app != nullptr && app->Online() != nullptr && app->Online()->Visible();
}

// An empty string means that no command is waiting for confirmation. PlayOnline compares these ids
// to see when the command of the forced drop has been settled.
std::string PendingId(const OnlineMatchClient& client) {
    return client.Pending != nullptr ? client.Pending->CommandId : std::string();
}

// The invite code the host wrote, once the file holds a whole one; "" before.
std::string ReadInviteCode(const std::string& path) {
    // A file that does not exist yet reads as empty text, so the caller can simply poll. The
    // length is checked after normalizing, so whitespace or other characters that NormalizeCode
    // strips do not count against the code.
    std::ifstream in(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string code = LobbySession::NormalizeCode(text);
    return Utf16::Length(code) == LobbySession::InviteCodeLength ? code : std::string();
}

// Replaces the file in one step, so that a reader never sees half a code.
bool WriteInviteCode(const std::string& path, const std::string& code) {
    // The temporary name stays in the same directory as the target, which keeps the rename within
    // one file system; across two, a rename can fail.
    const std::string temporary = path + ".tmp";
    {
        // The flush comes before the test because a buffered write can fail as late as this. The
        // inner block closes the stream before the rename, which an open file can prevent on some
        // platforms.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << code;
        out.flush();
        if (!out) {
            return false;
        }
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    return !error;
}

// The profile that plans this seat's shots: "-tarvik-online-ai" easy (the default), normal or hard.
AiProfile OnlineAi() {
    // Any name other than "hard" and "normal", a misspelt one included, falls through to the easy
    // profile without a message.
    const std::string name = SmokeRunner::ArgValue(AiFlag).value_or("easy");
    if (name == "hard") {
        return AiProfile::Hard();
    }
    return name == "normal" ? AiProfile::Normal() : AiProfile::Easy();
}

// Values are separated by a space and no comma: two values give the form "[a b]", and an empty
// list gives "[]".
std::string Points(const std::vector<double>& points) {
    std::string text = "[";
    for (std::size_t i = 0; i < points.size(); ++i) {
        text += (i > 0 ? " " : "") + JsonWriter::FormatDouble(points[i]);
    }
    return text + "]";
}

}  // namespace

// --- Plain operations ---

std::optional<std::string> SmokeRunner::OnlineIdShort(const std::optional<std::string>& id) {
    // An id of eight bytes or fewer, and an absent id, come back unchanged; "abcdefghij" becomes
    // "abcdefgh".
    if (id.has_value() && id->size() > ShortIdLength) {
        return id->substr(0, ShortIdLength);
    }
    return id;
}

bool SmokeRunner::HasFlag(std::span<const std::string> args, std::string_view flag) {
    for (const std::string& arg : args) {
        if (arg == flag) {
            return true;
        }
    }
    return false;
}

bool SmokeRunner::HasFlag(std::string_view flag) {
    return HasFlag(CommandLine::Args(), flag);
}

std::pair<std::optional<std::string>, std::optional<std::string>> SmokeRunner::DevLoginArgs(
    std::span<const std::string> args) {
    // Both values must follow the flag. With the flag at index 0, three arguments pass (0 + 2 <
    // 3), while two arguments break out and return a pair of empty optionals. The first occurrence
    // decides; a later, complete one is not looked for.
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == DevLoginFlag) {
            if (i + 2 < args.size()) {
                return {args[i + 1], args[i + 2]};
            }
            break;
        }
    }
    return {std::nullopt, std::nullopt};
}

// Accepts a value only when the whole text is a decimal int. "12" and "-3" parse; "12x" stops
// before the end, "+5" is refused by from_chars, and a number too large for int sets the error.
// All of these refusals, like a missing flag, return nullopt, so callers keep their default.
std::optional<int> SmokeRunner::IntArg(std::span<const std::string> args, std::string_view name) {
    const std::optional<std::string> text = ArgValue(args, name);
    if (!text.has_value() || text->empty()) {
        return std::nullopt;
    }
    int value = 0;
    const char* end = text->data() + text->size();
    const auto [stop, error] = std::from_chars(text->data(), end, value);
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

OnlineShopScreen* SmokeRunner::ShopOf() const {
    const GameApp* app = App();
    return app != nullptr ? app->OnlineShopScreen() : nullptr;
}

// Compares the pointer with the application's current match and does not dereference it, so a
// pointer kept across a co_await may be passed in after the match was dropped. The result is null
// unless that match is still the current one.
OnlineBattle* SmokeRunner::LiveOnline(const OnlineBattle* ob) const {
    const GameApp* app = App();
    return app != nullptr && ob != nullptr && app->OnlineMatch() == ob ? app->OnlineMatch() : nullptr;
}

// Builds the line from this client's own model, so equal lines from two players mean that both
// ended with the same version, state hash, result and points. A model without a battle shows "-"
// as its hash, and one without a final result ends in "no result".
std::string SmokeRunner::OnlineSetLine(const OnlineMatchClient& client) {
    const std::shared_ptr<MatchModel>& model = client.Model;
    if (model == nullptr) {
        return "match " + client.MatchId + " without a model";
    }
    const std::string hash = model->Battle != nullptr ? StateHasher::Compute(*model->Battle) : "-";
    std::string line = "match " + client.MatchId + " v" + std::to_string(model->Version) + " hash " + hash + ": ";
    if (model->Final == nullptr) {
        return line + "no result";
    }
    const FinalView& final = *model->Final;
    line += final.Reason.value_or("?") + ", winner seat " + std::to_string(final.WinnerSeat) + " team " +
            std::to_string(final.WinnerTeam) + ", rounds " + std::to_string(model->Rounds.size()) + " of " +
            std::to_string(model->RoundLimit);
    return line + ", points " + Points(final.Points.value_or(std::vector<double>{}));
}

// A null client counts as a failure, because then no surrender was sent at all.
void SmokeRunner::CheckLeftover(const OnlineMatchClient* client, const std::string& matchId) {
    // A match the surrender did not end is still running on the server: the room that follows would be refused.
    const bool ended = client != nullptr && !client->Active();
    Check(ended, "left over match " + OnlineIdShort(matchId).value_or("") +
                     (ended ? " surrendered" : " still running after the surrender"));
}

// --- The scenario ---

Routine SmokeRunner::WaitLobby() {
    // One frame passes even when the lobby is idle. The routine also returns when the lobby is
    // gone or the run is out of time and does not say which, so callers fetch the lobby again and
    // check its state themselves.
    co_await Wait::NextFrame();
    while (true) {
        const LobbySession* lobby = LobbyOf(App());
        if (lobby == nullptr || !lobby->Busy || TimeUp()) {
            co_return;
        }
        co_await Wait::NextFrame();
    }
}

Routine SmokeRunner::SignInOnline() {
    _onlineSignedIn = false;
    auto login = DevLoginArgs(CommandLine::Args());
    const std::optional<std::string> user = std::move(login.first);
    // The password goes to the sign-in and is kept nowhere else.
    std::string password = std::move(login.second).value_or("");
    // Moving out of the optional leaves it engaged with a moved-from string; the reset discards
    // that too.
    login.second.reset();

    GameApp* app = App();
    // On the web the page's cookie session signs in (the browser signed in before the game started): the hub resumes
    // it as it opens. Elsewhere the development sign-in does.
    const bool cookie = ServerConfig::UsesCookieSession();
    bool started = app != nullptr;
    if (started && cookie) {
        app->OpenOnline();
    } else {
        // The short circuit matters: started is false when app is null, and the call is then
        // skipped.
        started = started && app->StartDevOnlineLogin(user.value_or(""), password);
    }
    password.clear();
    if (!started) {
        Check(false, "dev login unavailable (needs a development build and -tarvik-online-dev-login USER PASSWORD)");
        co_return;
    }
    // Remembers that the cookie session has been seen busy. The session may still be idle in the
    // first frames, and without this flag that idle state would be taken for a finished, refused
    // resume. Traced: idle, false, keep waiting; busy, set to true; idle again without a sign-in,
    // the loop ends.
    bool resuming = false;
    while (true) {
        app = App();
        const OnlineSession* session =
            app != nullptr && app->Online() != nullptr ? app->Online()->Session().get() : nullptr;
        if (session == nullptr || session->SignedIn() || session->Failed || (cookie && resuming && !session->Busy) ||
            TimeUp()) {
            break;
        }
        resuming = resuming || session->Busy;
        co_await Wait::NextFrame();
    }
    app = App();
    const OnlineSession* session =
        app != nullptr && app->Online() != nullptr ? app->Online()->Session().get() : nullptr;
    _onlineSignedIn = session != nullptr && session->SignedIn();
    Check(_onlineSignedIn, (cookie ? std::string("cookie session") : "dev login " + user.value_or("")) + ": " +
                               (_onlineSignedIn      ? std::string("signed in")
                                : session != nullptr ? session->Status.Text()
                                                     : std::string()));
}

// Runs the stages in a fixed order: sign-in, lobby, clearing what is left over, then either
// joining an invited room or creating one, and finally the match. Each stage reports through
// Check. A failure shows up here as state, such as _onlineSignedIn or an empty _onlineInvite, and
// ends the scenario early.
Routine SmokeRunner::OnlineMatch() {
    const std::span<const std::string> args = CommandLine::Args();
    const std::string inviteIn = ArgValue(args, InviteInFlag).value_or("");
    // True when the other seat belongs to another player's run. A joining run is a peer by
    // definition; a hosting run has to be told with the flag. It changes the wording of the start
    // check and turns on the whole-set check in PlayOnline.
    _onlinePeer = !inviteIn.empty() || HasFlag(args, PeerFlag);

    co_await SignInOnline();
    if (!_onlineSignedIn) {
        co_return;
    }
    GameApp* app = App();
    if (app == nullptr) {
        co_return;
    }
    app->OpenOnlineLobby(false);
    co_await WaitLobby();

    // What an earlier run left behind.
    if (LobbySession* lobby = LobbyOf(App()); lobby != nullptr && lobby->ActiveMatchId.has_value()) {
        co_await AbandonLeftover(*lobby->ActiveMatchId);
    }
    // The lobby is fetched again because AbandonLeftover waits over many frames. The room is left
    // after the match was abandoned, so that the lobby is free for the new room.
    if (LobbySession* lobby = LobbyOf(App()); InRoom(lobby)) {
        lobby->Leave();
        co_await WaitLobby();
    }

    LobbySession* lobby = LobbyOf(App());
    const std::size_t maps = lobby != nullptr ? lobby->Maps.size() : 0;
    const std::size_t history = lobby != nullptr ? lobby->History.size() : 0;
    // At least one map is required, since a room cannot be set up without one. The history may be
    // empty, as for a new account, and is only reported.
    Check(maps > 0,
          "lobby: " + std::to_string(maps) + " official maps, " + std::to_string(history) + " recent matches");
    co_await Shot("lobby");
    if (HasFlag(args, PagePromptFlag) && Platform::Kind() == PlatformKind::Web) {
        co_await PagePromptCheck();
    }

    // Set ahead of both branches, because CreateOnlineRoom reads it to decide whether the room
    // gets teams.
    _chatTeamsRoom = HasFlag(args, TeamsFlag);
    if (!inviteIn.empty()) {
        // Another player's room: it starts as this player fills it, so there is no waiting room to chat in.
        co_await JoinInvitedRoom(inviteIn);
        co_await WaitForMatch(false);
        co_return;
    }

    co_await CreateOnlineRoom();
    if (_onlineInvite.empty()) {
        co_return;
    }
    co_await RoomChatChecks();
    co_await Shot("room-waiting");

    // The code is written after the chat checks and the screenshot. A run that polls for this file
    // joins as soon as it appears, and the match could then start in the middle of those checks.
    HandOutInvite();
    co_await WaitForMatch(true);
}

// A failed write is logged and does not fail a check here; the run goes on to wait for the match,
// where a missing second player shows up as a timeout.
void SmokeRunner::HandOutInvite() const {
    const std::string inviteFile = ArgValue(InviteOutFlag).value_or("");
    if (!inviteFile.empty() && !WriteInviteCode(inviteFile, _onlineInvite)) {
        Log::Warning("[Smoke] cannot write the invite code to " + inviteFile);
    }
}

// Reports success through _onlineInvite: cleared at the start and set on the last line, it is
// non-empty only when the room exists and has a code.
Routine SmokeRunner::CreateOnlineRoom() {
    _onlineInvite.clear();
    const std::span<const std::string> args = CommandLine::Args();
    GameApp* app = App();
    LobbySession* lobby = LobbyOf(app);
    OnlineLobbyScreen* screen = app != nullptr ? app->LobbyScreen() : nullptr;
    std::optional<CreateRoomOptions> options;
    if (lobby != nullptr && screen != nullptr) {
        const std::string slug = ArgValue(args, MapFlag).value_or(std::string(DefaultMap));
        // SelectMap returning false means the requested slug could not be selected; the first
        // listed map is then used, so the scenario can still run. The map really selected goes
        // into the report further down.
        if (!screen->SelectMap(slug) && !lobby->Maps.empty() && lobby->Maps.front() != nullptr) {
            static_cast<void>(screen->SelectMap(lobby->Maps.front()->Info.Slug));
        }
        if (const std::optional<int> players = IntArg(args, PlayersFlag)) {
            screen->SetPlayers(*players);
        }
        if (_chatTeamsRoom) {
            screen->SetTeams(true, TeamCount);
        }
        // Only the difference between one round and several is looked at. With 1 on the screen,
        // asking for 5 steps the rule once; with 3 on the screen, asking for 5 changes nothing,
        // because both are more than one.
        if (const std::optional<int> rounds = IntArg(args, RoundsFlag);
            rounds.has_value() && (*rounds > 1) != (screen->Rounds() > 1)) {
            screen->StepRule(static_cast<int>(OnlineLobbyScreen::Rule::Rounds), 1);
        }
        // A slow machine plays behind the server's clock: a longer turn keeps its seat from timing out.
        if (const std::optional<int> seconds = IntArg(args, TurnSecondsFlag)) {
            // The counter bounds the stepping: when the requested number of seconds is not among
            // the options, the loop stops after as many steps as there are options instead of
            // running forever.
            for (std::size_t i = 0; i < TurnTimeOptions::Online.size() && screen->TurnSeconds() != *seconds; ++i) {
                screen->StepRule(static_cast<int>(OnlineLobbyScreen::Rule::TurnTime), 1);
            }
        }
        const std::shared_ptr<const LobbyMap> selected = screen->SelectedMap();
        _report.map = "online:" + (selected != nullptr ? selected->Info.Slug : std::string("?"));
        options = screen->BuildOptions();
    } else {
        _report.map = "online:?";
    }
    // If the screen could not build options, no request is sent, and the check below reports the
    // missing room with the lobby's status text.
    if (lobby != nullptr && options.has_value()) {
        lobby->Create(std::move(*options));
        co_await WaitLobby();
    }

    lobby = LobbyOf(App());
    const std::string code = lobby != nullptr ? lobby->InviteCode.value_or("") : std::string();
    const bool inRoom = InRoom(lobby) && !code.empty();
    Check(inRoom,
          "room created, invite " + code + " (" + (lobby != nullptr ? lobby->Status.Text() : std::string()) + ")");
    if (!inRoom) {
        co_return;
    }
    // A room that does not start by itself needs this seat marked as ready. InRoom was tested just
    // above, so Room is not null here.
    if (!lobby->Room->AutoStartWhenFull) {
        lobby->SetReady(true);
    }
    _onlineInvite = code;
}

Routine SmokeRunner::PagePromptCheck() {
    // Looks the screen up on each call instead of capturing a pointer, because the lambda is used
    // again after waits during which the screen may have gone.
    const auto code = [this]() -> std::string {
        const GameApp* app = App();
        const OnlineLobbyScreen* screen = app != nullptr ? app->LobbyScreen() : nullptr;
        return screen != nullptr ? screen->Code() : std::string();
    };
    for (int tries = 0; tries < PromptTries && code().empty() && !TimeUp(); ++tries) {
        GameApp* app = App();
        OnlineLobbyScreen* screen = app != nullptr && app->LobbyVisible() ? app->LobbyScreen() : nullptr;
        if (screen == nullptr) {
            break;
        }
        // The field is emptied before each attempt, so a code found in it afterwards came in
        // through the prompt and not from an earlier step.
        screen->SetCode("");
        screen->TryJoin();
        const auto codeShown = [code] { return !code().empty(); };
        co_await WaitUntil(codeShown, PromptSeconds);
    }
    const std::string stored = code();
    // The browser test reads the stored code here.
    Log::Info("[Smoke] page prompt stored invite code \"" + stored + "\"");
    const GameApp* app = App();
    // An Escape that reached the game would have closed the lobby; an Enter would have pressed the lobby's focused
    // control. The browser checks that no key reached the game.
    Check(!stored.empty() && app != nullptr && app->LobbyVisible() && !InRoom(LobbyOf(app)),
          "page prompt: invite code " + stored + " stored, the lobby still open");
    co_await Shot("lobby-page-prompt");
    // The same lobby screen is used next to create or join a room, so the code from the prompt is
    // cleared again.
    if (GameApp* open = App(); open != nullptr && open->LobbyScreen() != nullptr) {
        open->LobbyScreen()->SetCode("");
    }
}

// The path is taken by value because the coroutine keeps reading it after it has been suspended; a
// reference would depend on the caller's string staying alive.
Routine SmokeRunner::JoinInvitedRoom(std::string inviteFile) {
    const float deadline = SmokeNow() + InviteSeconds;
    std::string code = ReadInviteCode(inviteFile);
    // The host's run may start later or still be busy with its own checks, so the file is read
    // again every half second until it holds a whole code, for at most InviteSeconds.
    while (code.empty() && SmokeNow() < deadline && !TimeUp()) {
        co_await Wait(RoomPollSeconds);
        code = ReadInviteCode(inviteFile);
    }
    GameApp* app = App();
    OnlineLobbyScreen* screen = app != nullptr ? app->LobbyScreen() : nullptr;
    if (!code.empty() && screen != nullptr) {
        screen->SetCode(code);
        screen->TryJoin();
        co_await WaitLobby();
    }
    app = App();
    const LobbySession* lobby = LobbyOf(app);
    // A running match counts as joined too: the room can fill and start at once, and the lobby may
    // have left the room phase before this line is reached.
    const bool joined = InRoom(lobby) || (app != nullptr && app->OnlineMatch() != nullptr);
    Check(joined, "room joined, invite " + (code.empty() ? std::string("(none)") : code) + " (" +
                      (lobby != nullptr ? lobby->Status.Text() : std::string()) + ")");
}

// No check is needed when the match is missing, since AwaitOnlineMatch has already reported that
// failure.
Routine SmokeRunner::WaitForMatch(bool host) {
    co_await AwaitOnlineMatch(host);
    GameApp* app = App();
    OnlineBattle* ob = app != nullptr ? app->OnlineMatch() : nullptr;
    if (ob == nullptr) {
        co_return;
    }
    co_await PlayOnline(ob);
}

Routine SmokeRunner::AwaitOnlineMatch(bool host) {
    const float deadline = SmokeNow() + BotJoinSeconds;
    bool roomShot = false;
    GameApp* app = nullptr;
    LobbySession* lobby = nullptr;
    while (true) {
        app = App();
        lobby = LobbyOf(app);
        // The tests run from left to right, so app is known to be non-null when it is used. Ending
        // on a lost room avoids waiting out the full deadline for a match that can no longer
        // start, and lets the code below read lobby->Room.
        if (app == nullptr || app->OnlineMatch() != nullptr || SmokeNow() >= deadline || TimeUp() || !InRoom(lobby)) {
            break;
        }
        const OnlineRoomScreen* room = app->RoomScreen();
        if (!roomShot && room != nullptr &&
            static_cast<int>(lobby->Room->Seats.size()) >= room->MinSeats(*lobby->Room)) {
            co_await Shot("room");
            roomShot = true;
            // Taking the screenshot suspends the routine, and the room may be gone afterwards. All
            // three pointers are therefore fetched again before the start test uses them.
            app = App();
            lobby = LobbyOf(app);
            room = app != nullptr ? app->RoomScreen() : nullptr;
        }
        // The Busy test keeps a second start request from being sent while a lobby request is
        // still under way.
        if (room != nullptr && lobby != nullptr && room->CanStart() && !lobby->Busy) {
            lobby->Start();
        }
        co_await Wait(RoomPollSeconds);
    }
    app = App();
    lobby = LobbyOf(app);
    OnlineBattle* ob = app != nullptr ? app->OnlineMatch() : nullptr;
    const std::string who = host && !_onlinePeer ? "bot joined" : host ? "the other player joined" : "joined";
    Check(ob != nullptr,
          who + " and the match started (" + std::to_string(lobby != nullptr ? lobby->RoomPolls : 0) + " room polls)");
}

// The id is taken by value because it comes from the lobby's ActiveMatchId, which can change while
// this routine is suspended, and it is still needed for the check at the end.
Routine SmokeRunner::AbandonLeftover(std::string matchId) {
    GameApp* app = App();
    if (app == nullptr) {
        co_return;
    }
    app->ResumeOnlineMatch(matchId);
    const float deadline = SmokeNow() + LeftoverSeconds;
    const OnlineBattle* ob = app->OnlineMatch();
    // The client is shared: it outlives the driver if the application drops the match meanwhile.
    const std::shared_ptr<OnlineMatchClient> client = ob != nullptr ? ob->Client : nullptr;
    if (client != nullptr) {
        // The model, the claim and the surrender share one deadline: if the model takes 50 of the
        // 60 seconds, 10 remain for the other two waits.
        while (client->Model == nullptr && SmokeNow() < deadline) {
            co_await Wait::NextFrame();
        }
        if (client->NeedsClaim) {
            client->ClaimControl();
            while (client->NeedsClaim && SmokeNow() < deadline) {
                co_await Wait::NextFrame();
            }
        }
        // The result of Submit is ignored because CheckLeftover judges by whether the match is
        // still active, which also covers a surrender that was accepted but not confirmed in time.
        static_cast<void>(client->Submit(SurrenderCommand(client->MySeat)));
        while (client->Active() && SmokeNow() < deadline) {
            co_await Wait::NextFrame();
        }
    }
    CheckLeftover(client.get(), matchId);
    app = App();
    if (app != nullptr) {
        app->LeaveOnlineMatch();
    }
    co_await WaitLobby();
}

// Plays one match to its end and then verifies it. The shared client is kept for the whole
// routine, while ob is dereferenced only here at the start; later uses go through LiveOnline,
// since the application can drop the match during any wait.
Routine SmokeRunner::PlayOnline(OnlineBattle* ob) {
    if (ob == nullptr) {
        co_return;
    }
    const std::shared_ptr<OnlineMatchClient> client = ob->Client;
    if (client == nullptr) {
        co_return;
    }
    const int maxTurns = IntArg(CommandLine::Args(), MaxTurnsFlag).value_or(OnlineMaxTurns);
    const AiProfile ai = OnlineAi();
    const float playDeadline = SmokeNow() + MatchSeconds;
    while (App() != nullptr && App()->Battle() == nullptr && SmokeNow() < playDeadline && !TimeUp()) {
        co_await Wait::NextFrame();
    }
    // _c stays set for the rest of the match and is cleared after the match has been left.
    _c = App() != nullptr ? App()->Battle() : nullptr;
    const std::shared_ptr<MatchModel> model = client->Model;
    Check(_c != nullptr && model != nullptr,
          "online battle built from the first sync (v" + std::to_string(model != nullptr ? model->Version : -1) + ")");
    if (_c == nullptr) {
        co_return;
    }
    co_await Wait(1.0f);
    co_await Shot("battle");

    int myTurns = 0;
    int connectsBefore = 0;
    bool dropped = false;
    bool reconnectShot = false;
    bool chatChecked = false;
    std::string droppedId;
    while (client->Active() && !TimeUp() && SmokeNow() < playDeadline) {
        // NeedsClaim can stay true for several frames while a claim is under way; the Claiming
        // test keeps the loop from sending another one in each of them.
        if (client->NeedsClaim && !client->Claiming()) {
            client->ClaimControl();
        }
        GameApp* app = App();
        const OnlineBattleOverlay* overlay = app != nullptr ? app->OnlineOverlay() : nullptr;
        // Looked for on every pass, because the banner is visible only while the connection is
        // being restored and could be missed by a single test after the drop.
        if (dropped && !reconnectShot && overlay != nullptr && overlay->ReconnectBanner()) {
            co_await Shot("reconnect");
            reconnectShot = true;
            app = App();
        }
        if (app != nullptr && app->OnlineShopOpen()) {
            co_await OnlineShop();
            continue;
        }
        BattleController* c = Controller();
        if (c == nullptr || !c->CanAct()) {
            // Every pass that cannot act has to give up a frame. A bare continue here would spin
            // without letting the application update, and the state it waits for would not change.
            co_await Wait::NextFrame();
            continue;
        }
        if (!chatChecked) {
            chatChecked = true;
            // The chat checks run once, on the first turn this seat can act. They may use up the
            // turn, so the controller is fetched and tested again before a command is planned.
            co_await ChatTurnChecks(LiveOnline(ob));
            c = Controller();
            if (c == nullptr || !c->CanAct()) {
                continue;
            }
        }
        ++myTurns;
        const int seat = client->MySeat;
        std::unique_ptr<GameCommand> command;
        // With a limit of 3, turns 1 to 3 are played and the fourth surrenders, which keeps the
        // length of a run bounded.
        if (myTurns > maxTurns) {
            command = std::make_unique<SurrenderCommand>(seat);
        } else {
            // The seed advances with each plan, so a repeated position is not planned with the
            // same seed twice.
            command = c->Session().Battle().PlanAi(ai, _aiSeed, -1);
            ++_aiSeed;
        }
        // The first turn replaces whatever was chosen above with a pass. The order matters: the
        // connect count is read before the socket is dropped, so that a reconnect shows as an
        // increase, and DropNextAck is set before the Submit below, so that the lost confirmation
        // is the one for this command.
        if (!dropped && myTurns == 1) {
            // The forced network drop: the socket goes, and the first confirmation is thrown away.
            command = std::make_unique<PassCommand>(seat);
            dropped = true;
            const std::shared_ptr<RealtimeChannel>& channel = client->Realtime();
            connectsBefore = channel != nullptr ? channel->Connects() : 0;
            NoteChatBeforeDrop();
            if (channel != nullptr) {
                channel->ForceDrop();
            }
            client->DropNextAck = true;
        }
        if (command == nullptr) {
            command = std::make_unique<PassCommand>(seat);
        }
        // A refused command is followed by a pass, so the turn does not hang. The pair counts
        // once: a refused shot with an accepted pass adds one to commandsAccepted, and
        // commandsRejected grows only when the pass fails as well or the controller is gone.
        bool accepted = c->Session().Submit(*command).Accepted;
        if (!accepted) {
            c = Controller();
            accepted = c != nullptr && c->Session().Submit(PassCommand(seat)).Accepted;
        }
        // Read straight after the submit, before a frame passes, while the command is still
        // pending. If nothing is pending yet, later turns try again until an id is found.
        if (droppedId.empty() && dropped) {
            droppedId = PendingId(*client);
        }
        if (accepted) {
            _report.commandsAccepted++;
        } else {
            _report.commandsRejected++;
        }
        co_await Wait::NextFrame();
    }

    const float settle = SmokeNow() + DropSettleSeconds;
    if (dropped) {
        // Waits until the dropped command is no longer the pending one. The match may have ended
        // before its confirmation arrived, and the counters checked next would then be read too
        // early.
        while (!droppedId.empty() && PendingId(*client) == droppedId && SmokeNow() < settle) {
            co_await Wait::NextFrame();
        }
    }
    // Exactly one confirmation must have been dropped and at least one resend made. An empty
    // droppedId fails the check, as it means that the command was not seen pending.
    Check(dropped && client->AcksDropped == 1 && client->Resends >= 1 && !droppedId.empty() &&
              client->LastReceiptCommandId.has_value(),
          "network drop: ack dropped " + std::to_string(client->AcksDropped) + ", resends " +
              std::to_string(client->Resends) + ", same commandId " + droppedId);
    const std::shared_ptr<RealtimeChannel>& channel = client->Realtime();
    const int connects = channel != nullptr ? channel->Connects() : 0;
    const int drops = channel != nullptr ? channel->Drops() : 0;
    // Either sign is enough: a connect count above the one noted before the drop, for example 2
    // after 1, or at least one counted drop. Without a channel both counts are 0 and the check
    // fails.
    Check(connectsBefore < connects || drops > 0,
          "socket reconnected (connects " + std::to_string(connects) + ", drops " + std::to_string(drops) + ")");
    Check(reconnectShot, "reconnect banner shown");

    const float resultDeadline = SmokeNow() + ResultSeconds;
    while (App() != nullptr && !App()->OnlineShowingResult() && SmokeNow() < resultDeadline) {
        co_await Wait::NextFrame();
    }
    co_await Wait(1.0f);
    co_await Shot("result");
    // The result panel itself, once the award cards over it have run.
    const float ceremonyDeadline = SmokeNow() + CeremonySeconds;
    while (AwardCeremony::Showing() && SmokeNow() < ceremonyDeadline && !TimeUp()) {
        co_await Wait::NextFrame();
    }
    co_await Shot("result-panel");

    // The model is read from the client again, because the one taken at the start may have been
    // replaced by a later sync.
    const std::shared_ptr<MatchModel> end = client->Model;
    const bool final = end != nullptr && end->Final != nullptr;
    Check(!client->Active() && final,
          "match ended: " + (final ? end->Final->Reason.value_or("") : std::string("no result")));
    const std::string hash = end != nullptr && end->Battle != nullptr ? StateHasher::Compute(*end->Battle) : "-";
    const std::string version = std::to_string(end != nullptr ? end->Version : -1);
    Log::Info("[Smoke] online final v" + version + " client state hash " + hash);
    // The verdict comes from the model's HashMismatch flag; the hash computed here serves the log
    // and the message.
    Check(end != nullptr && !end->HashMismatch,
          "state hash matches the server at v" + version + " (client hash " + hash + ")");
    // Two players' runs of one set are compared by this line.
    Log::Info("[Smoke] online set " + OnlineSetLine(*client));
    // Applies to two-player runs, which are meant to play every round: 3 of 3 rounds with the
    // reason "completed" passes, 2 of 3 does not. A match against the bot is left out, since it
    // may end in a surrender at the turn limit.
    if (_onlinePeer) {
        const std::size_t rounds = end != nullptr ? end->Rounds.size() : 0;
        const int limit = end != nullptr ? end->RoundLimit : 0;
        const bool whole = final && end->Final->Reason == "completed" && static_cast<int>(rounds) == limit;
        Check(whole, "set played whole: " + std::to_string(rounds) + " of " + std::to_string(limit) + " rounds (" +
                         (final ? end->Final->Reason.value_or("?") : std::string("no result")) + ")");
    }
    // These counters live in the match object and not in the client, so they are read before
    // LeaveOnlineMatch. If the match is already gone they read as 0, and the check fails.
    OnlineBattle* live = LiveOnline(ob);
    const int presented = live != nullptr ? live->ActionsPresented : 0;
    const int collapses = live != nullptr ? live->Collapses : 0;
    Check(presented >= 1 && client->SyncCount > 0, "replayed " + std::to_string(presented) + " actions, " +
                                                       std::to_string(client->SyncCount) + " syncs, " +
                                                       std::to_string(collapses) + " jumps");
    Check(App() != nullptr && App()->OnlineShowingResult(), "online result screen shown");
    co_await ChatEndChecks(LiveOnline(ob));

    // Copied before the match is left, because the history search at the end needs it.
    const std::string matchId = client->MatchId;
    if (GameApp* app = App()) {
        app->LeaveOnlineMatch();
    }
    _c = nullptr;
    // Leaving may start a lobby request of its own; it is waited out before the history is
    // refreshed, and the second wait lets the refreshed rows arrive before they are searched.
    co_await WaitLobby();
    if (LobbySession* lobby = LobbyOf(App())) {
        lobby->RefreshHistory();
    }
    co_await WaitLobby();
    const LobbySession* lobby = LobbyOf(App());
    bool listed = false;
    if (lobby != nullptr) {
        for (const MatchHistoryRow& row : lobby->History) {
            listed = listed || row.MatchId == matchId;
        }
    }
    Check(listed, "match " + OnlineIdShort(matchId).value_or("") + " in recent matches");
}

Routine SmokeRunner::OnlineShop() {
    OnlineShopScreen* shop = App() != nullptr && App()->OnlineMatch() != nullptr ? ShopOf() : nullptr;
    if (shop == nullptr) {
        // PlayOnline calls this routine again straight away while the shop is open. Without this
        // frame the two would loop without ever yielding.
        co_await Wait::NextFrame();
        co_return;
    }
    co_await Wait(0.5f);
    shop = ShopOf();
    // Buys the first offer, and only if this shop has no purchase yet, so entering the routine
    // again for the same shop does not buy twice.
    if (shop != nullptr && shop->Buys() == 0 && !shop->Offers().empty()) {
        static_cast<void>(shop->Buy(&shop->Offers().front()));
    }
    co_await Wait(1.0f);
    co_await Shot("shop");
    shop = ShopOf();
    if (shop != nullptr) {
        static_cast<void>(shop->Finish());
    }
    // The first wait ends when this seat's shopping is finished, the second when the shop has
    // closed. PlayOnline may then go on with its turns without coming straight back here.
    while (App() != nullptr && App()->OnlineShopOpen() && ShopOf() != nullptr && !ShopOf()->Finished() && !TimeUp()) {
        co_await Wait::NextFrame();
    }
    while (App() != nullptr && App()->OnlineShopOpen() && !TimeUp()) {
        co_await Wait::NextFrame();
    }
}

Routine SmokeRunner::OnlineScreenCheck() {
    // Restores normal speed, because the scale may have been changed earlier in the run and the
    // waits and key presses below rely on it.
    Time::SetScale(1.0f);
    if (GameApp* app = App()) {
        app->ExitToTitle();
        if (app->Title() != nullptr) {
            // Fixes the starting point of the key sequence: one Down from the setup entry has to
            // land on Online Play. If the order of the title entries changes, this focus or the
            // number of Down presses must change with it.
            app->Title()->SetFocus(TitleScreen::SetupFocus);
        }
    }
    // From here on input comes from _keys, a member that outlives the routine's waits. It must be
    // set back to null at the end, or later steps would go on reading the synthetic keys; an early
    // return added in between would have to do the same.
    GameInput::SetSynthetic(&_keys);
    co_await Wait::NextFrame();
    co_await Tap(Key::Down, false);
    co_await Tap(Key::Return, false);
    Check(OnlineScreenVisible(App()), "Down + Enter opens Online Play from the title");
    co_await Wait(1.5f);
    co_await Shot("online");
    co_await Tap(Key::Escape, false);
    const GameApp* app = App();
    // Requires the online screen to exist and be hidden. Negating OnlineScreenVisible would not be
    // enough, since it is also false when there is no application or no screen.
    Check(app != nullptr && app->Online() != nullptr && !app->Online()->Visible(),
          "Esc returns from the online screen to the title");
    GameInput::SetSynthetic(nullptr);
    co_await Wait::NextFrame();
}

}  // namespace tarvik
