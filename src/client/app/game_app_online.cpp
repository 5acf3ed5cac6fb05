// The online half of the application object: the hub, the lobby and room screens, and the online match with its
// overlay, shop and result screens.
#include <algorithm>
#include <memory>
#include <utility>

#include "client/app/battle/battle_controller.h"
#include "client/app/battle/input_mode.h"
#include "client/app/chat/chat_panel.h"
#include "client/app/game_app.h"
#include "client/app/hud/battle_hud.h"
#include "client/app/hud/hud_probe.h"
#include "client/app/online/online_battle.h"
#include "client/app/online/online_battle_view.h"
#include "client/app/screens/online/online_battle_overlay.h"
#include "client/app/screens/online/online_lobby_screen.h"
#include "client/app/screens/online/online_result_screen.h"
#include "client/app/screens/online/online_room_screen.h"
#include "client/app/screens/online/online_screen.h"
#include "client/app/screens/online/online_shop_screen.h"
#include "client/app/screens/setup_screen.h"
#include "client/match/match_config.h"
#include "client/match/session/battle_session.h"
#include "client/net/dev_password_login.h"
#include "client/net/i_access_token_source.h"
#include "client/net/server_config.h"
#include "client/services/online/game_api.h"
#include "client/services/online/match/match_sync_records.h"
#include "client/services/online/match/online_match_client.h"
#include "client/services/online/online_presence.h"
#include "client/services/online/online_session.h"
#include "client/services/online/player_profile.h"
#include "client/services/online/rooms/lobby_session.h"
#include "client/ui/input/key_bindings.h"
#include "client/ui/loc/loc.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/state/battle_state.h"
#include "host/app/app.h"
#include "host/app/time.h"
#include "host/gui/gui.h"

namespace tarvik {
namespace {

constexpr std::string_view ShopPhase = "shop";
// The lower limit of the player count in OnlineConfig, also used before any seat is known.
constexpr int MinOnlinePlayers = 2;
}  // namespace

// --- Read-only views ---

bool GameApp::OnlineShowingResult() const {
    // The end of the battle alone is not enough: while the world is still playing out its last
    // events the battle view stays. A missing world counts as finished.
    if (_onlineMatch == nullptr || _battle == nullptr || !_battle->Session().IsOver()) {
        return false;
    }
    const BattleWorld* world = World();
    return world == nullptr || !world->IsPlaying();
}

// The first condition also guarantees that _onlineMatch is not null for the other two. Once a
// final result is presented the shop is closed, even if the phase still says shop.
bool GameApp::OnlineShopOpen() const {
    return OnlineShowingResult() && _onlineMatch->PresentedPhase == ShopPhase &&
           _onlineMatch->PresentedFinal == nullptr;
}

// --- The hub and the sign-in ---

void GameApp::OpenOnline() {
    // Made on first use and kept when hidden, so the session and its sign-in survive closing and
    // reopening the hub.
    if (_online == nullptr) {
        _online = std::make_shared<OnlineScreen>(*this, OnlineSession::Create(ServerConfig::Current()));
    }
    _setup->Hide();
    _online->Show();
}

// Replaces the hub with one whose session uses tokens from a password login. It returns false with
// nothing changed if no token source can be made; true says only that signing in has begun.
bool GameApp::StartDevOnlineLogin(const std::string& user, const std::string& password) {
    std::shared_ptr<IAccessTokenSource> tokens;
    if (!DevPasswordLogin::TryCreate(ServerConfig::Current(), user, password, tokens) || tokens == nullptr) {
        return false;
    }
    std::shared_ptr<OnlineSession> session = OnlineSession::Create(ServerConfig::Current(), std::move(tokens));
    // A lobby built on the former session is not touched here: OpenOnlineLobby notices that the
    // session differs and rebuilds it.
    if (_online != nullptr) {
        Retire(std::move(_online));
    }
    _online = std::make_shared<OnlineScreen>(*this, session);
    _setup->Hide();
    _online->Show();
    session->SignInWithTokens();
    return true;
}

// --- The lobby ---

void GameApp::OpenOnlineLobby(bool autoResume) {
    if (_online == nullptr || _online->Session() == nullptr || !_online->Session()->SignedIn()) {
        return;
    }
    const std::shared_ptr<OnlineSession> session = _online->Session();
    // The lobby and its two screens belong to one session. They are reused as long as that session
    // stays and are rebuilt together when it has been replaced.
    if (_lobby == nullptr || _lobby->Session != session) {
        if (_lobby != nullptr) {
            _lobby->Cancel();
            // The screens are retired after the lobby they were built on, so ReleaseRetired frees
            // them before it.
            Retire(std::move(_lobby));
            Retire(std::move(_lobbyUi));
            Retire(std::move(_roomUi));
        }
        _lobby = LobbySession::Create(session);
        // Each time the lobby reports a ready match, new or resumed, the flow moves on to
        // StartOnlineMatch through this subscription.
        _matchReady = _lobby->MatchReady().Subscribe(
            [this](const std::string& matchId, bool resumed) { StartOnlineMatch(matchId, resumed); });
        _lobbyUi = std::make_shared<OnlineLobbyScreen>(*this, _lobby);
        _roomUi = std::make_shared<OnlineRoomScreen>(*this, _lobby);
    }
    EnsureChat();
    _online->Hide();
    _setup->Hide();
    _lobbyVisible = true;
    session->RefreshRanking();
    _lobbyUi->ResetFocus();
    _roomUi->ResetFocus();
    // Last, when the screens, the chat and the ready-match subscription are in place to react to
    // what the lobby does.
    _lobby->Open(autoResume);
}

// Only hides the lobby and cancels its work; the object and its screens stay for the next
// OpenOnlineLobby.
void GameApp::CloseOnlineLobby() {
    _lobbyVisible = false;
    if (_lobby != nullptr) {
        _lobby->Cancel();
    }
    // UpdateOnline no longer reaches the room chat once the lobby is hidden, so the chat has to be
    // left here.
    LeaveRoomChat();
    if (_chatPanel != nullptr) {
        _chatPanel->CloseAll();
    }
    if (_online != nullptr) {
        _online->Show();
    }
}

void GameApp::ResumeOnlineMatch(std::string matchId) {
    if (!matchId.empty()) {
        StartOnlineMatch(std::move(matchId), true);
    }
}

// --- The online match ---

void GameApp::StartOnlineMatch(std::string matchId, bool resumed) {
    // A repeated notice for the match already shown must not tear it down and connect again.
    if (_onlineMatch != nullptr && _onlineMatch->Client->MatchId == matchId) {
        return;
    }
    // Stops the former online match with its own battle; EndBattle then also removes a local
    // battle, which StopOnlineMatch leaves alone.
    StopOnlineMatch();
    EndBattle();
    DropShop();
    _lobbyVisible = false;
    if (_online == nullptr || _online->Session() == nullptr) {
        return;
    }
    // Takes matchId here, before it is moved into _onlineMatchId further down. From this client
    // the parts are built in a chain: the battle on the client, the view on the battle, and the
    // three screens on the view.
    std::shared_ptr<OnlineMatchClient> client = OnlineMatchClient::Create(_online->Session(), matchId);
    _onlineMatch = std::make_shared<OnlineBattle>(client);
    _onlineView = std::make_shared<OnlineBattleView>(*_onlineMatch);
    _onlineOverlay = std::make_shared<OnlineBattleOverlay>(*this, *_onlineView);
    _onlineShop = std::make_shared<tarvik::OnlineShopScreen>(*_onlineView);
    _onlineResult = std::make_shared<OnlineResultScreen>(*this, *_onlineView);
    _onlineMatchId = std::move(matchId);
    HookMatchChat(client);
    // Started last, so that screens and chat handlers exist before anything arrives from the
    // server.
    client->Start(resumed);
}

// Leaves the chat, stops the client, ends the battle it drives and retires the screens. Without an
// online match it returns at once, so callers need not check first.
void GameApp::StopOnlineMatch() {
    if (_onlineMatch == nullptr) {
        return;
    }
    LeaveMatchChat();
    _onlineMatch->Client->Stop();
    // A battle shown for this match reads its driver every frame: it cannot outlive it.
    if (_battle != nullptr && _battle->Session().Driver() == _onlineMatch.get()) {
        // The driver test above spares a local battle: only one driven by this match is ended with
        // it.
        EndBattle();
    }
    // The screens may be inside their own calls: they are freed at the next frame.
    Retire(std::move(_onlineResult));
    Retire(std::move(_onlineShop));
    Retire(std::move(_onlineOverlay));
    Retire(std::move(_onlineView));
    Retire(std::move(_onlineMatch));
    _onlineResult = nullptr;
    _onlineShop = nullptr;
    _onlineOverlay = nullptr;
    _onlineView = nullptr;
    _onlineMatch = nullptr;
    _onlineMatchId.reset();
}

void GameApp::LeaveOnlineMatch() {
    // Must be read before StopOnlineMatch, which stops the client and clears _onlineMatch;
    // afterwards the choice of message would always be that the match is over.
    const bool running = _onlineMatch != nullptr && _onlineMatch->Client->Active();
    const std::string_view key = running ? "app.online.match_running" : "app.online.match_over";
    StopOnlineMatch();
    EndBattle();
    if (_lobby != nullptr) {
        _lobby->BackToLobby(LocMessage::Of(key));
    }
    // Opened without auto-resume, so that leaving does not lead straight back into the match just
    // left.
    OpenOnlineLobby(false);
}

// Describes the online match as a one-round configuration with human seats. The map, player count
// and teams come from the client; without one the result is a bare two-player configuration with
// no map assigned.
MatchConfig GameApp::OnlineConfig() const {
    MatchConfig config;
    config.MapSlug = "online";
    config.MapLabel = Loc::T("mode.online");
    const OnlineMatchClient* client = _onlineMatch != nullptr ? _onlineMatch->Client.get() : nullptr;
    config.PassDevicePrompt = false;
    config.Rounds = 1;
    config.FixedSeed = 0;
    config.Seats.fill(SeatKind::Human);
    if (client == nullptr) {
        config.PlayerCount = MinOnlinePlayers;
        return config;
    }
    config.Map = client->Map;
    // The server's seat list is outside input: no battle has more seats than the configuration can hold.
    const int seats = static_cast<int>(std::min<size_t>(client->Seats.size(), MatchConfig::MaxSeats));
    // Keeps the count between 2 and MaxSeats: an empty list or a single seat gives 2, and a longer
    // list gives its own size up to the limit.
    config.PlayerCount = std::max(MinOnlinePlayers, seats);
    for (const SeatInfo& seat : client->Seats) {
        // The seat number becomes an array index, so both of its ends are checked. A negative team
        // leaves that seat's default.
        if (seat.Seat >= 0 && seat.Seat < MatchConfig::MaxSeats && seat.Team >= 0) {
            config.Teams[static_cast<size_t>(seat.Seat)] = seat.Team;
        }
    }
    return config;
}

// The online counterpart of StartRound: the session already exists, made by TryCreateSession, so
// only the world, controller and HUD are built. The session is shared with the match rather than
// moved, since both go on using it.
void GameApp::BuildOnlineBattle() {
    CameraRig* rig = Rig();
    if (_onlineMatch == nullptr || _onlineMatch->Session == nullptr || rig == nullptr) {
        return;
    }
    const std::shared_ptr<BattleSession> session = _onlineMatch->Session;
    BattleWorld& world = BattleWorld::Create(*session->State(), session->Rules, *rig);
    _world = &world;
    _battle = std::make_shared<BattleController>(session, world, 0, -1);
    _hud = std::make_shared<BattleHud>(*this, *_battle);
    // A plain pointer that owns nothing: the controller belongs to _battle.
    _onlineMatch->Controller = _battle.get();
}

void GameApp::TickOnlineInBackground() {
    if (_onlineMatch != nullptr) {
        _onlineMatch->Client->Update();
    }
}

// --- The online step of the input step ---

bool GameApp::UpdateOnline() {
    // The result says whether the online part took this step: true with an online match or a
    // visible lobby, false otherwise. Without a match, the lobby is updated first and its phase
    // decides which screen gets the keys.
    if (_onlineMatch == nullptr) {
        if (!_lobbyVisible || _lobby == nullptr) {
            return false;
        }
        const std::shared_ptr<LobbySession> lobby = _lobby;
        lobby->Update();
        if (lobby->Phase == LobbyPhase::Room) {
            const std::shared_ptr<OnlineRoomScreen> room = _roomUi;
            // The chat reads first. Only keys it does not take go on to the room screen, so typing
            // a message does not trigger the room's actions.
            if (!UpdateRoomChat() && room != nullptr) {
                room->HandleKeys();
            }
        } else {
            LeaveRoomChat();
            if (const std::shared_ptr<OnlineLobbyScreen> screen = _lobbyUi) {
                screen->HandleKeys();
            }
        }
        return true;
    }
    // Held for the whole step: any of these may leave the match from inside its own call.
    const std::shared_ptr<OnlineBattle> match = _onlineMatch;
    const std::shared_ptr<OnlineBattleOverlay> overlay = _onlineOverlay;
    const bool chatTook = UpdateMatchChat();
    // The chat's key handling may have ended or replaced the match; the rest of the step would
    // then work on the wrong one.
    if (_onlineMatch != match) {
        return true;
    }
    if (_battle == nullptr) {
        // Nothing else in this step updates the client while there is no battle. As soon as the
        // map is known and a session can be made from it, the battle is built; until then the
        // cancel key leaves the match.
        match->Client->Update();
        if (_onlineMatch == match && match->Client->Map != nullptr && match->TryCreateSession(OnlineConfig())) {
            BuildOnlineBattle();
        } else if (_onlineMatch == match && KeyBindings::Down(KeyAction::Cancel)) {
            LeaveOnlineMatch();
        }
        return true;
    }
    // Kept both to hold the objects through the calls below and to tell afterwards whether the
    // members still name the same ones.
    const std::shared_ptr<BattleController> battle = _battle;
    const std::shared_ptr<BattleHud> hud = _hud;
    // One receiver gets the keys, in this order: the open menu, the chat, the shop, the result,
    // the overlay, and last the HUD, if the overlay took nothing.
    if (overlay->MenuOpen()) {
        overlay->HandleKeys();
    } else if (!chatTook) {
        if (OnlineShopOpen()) {
            const std::shared_ptr<tarvik::OnlineShopScreen> shop = _onlineShop;
            shop->HandleKeys();
        } else if (OnlineShowingResult()) {
            const std::shared_ptr<OnlineResultScreen> result = _onlineResult;
            result->HandleKeys();
        } else if (!overlay->HandleKeys() && hud != nullptr && _onlineMatch == match && _battle == battle) {
            // The overlay may have left the match without taking the keys: the HUD needs its battle.
            hud->HandleInput();
        }
    }
    // Keys may have left the match or ended its battle: the next steps need both.
    if (_onlineMatch != match || _battle != battle || _battle == nullptr) {
        return true;
    }
    // A pause in an online battle is turned into the match menu: the flag is cleared before the
    // update below, so the battle runs on under the menu.
    if (_battle->Session().Paused) {
        _battle->SetPaused(false);
        overlay->OpenMenu();
    }
    _battle->Update(Time::Delta());
    return true;
}

// --- The online step of the drawing step ---

bool GameApp::DrawOnline() {
    // Draws from bottom to top: the shop, result or HUD, then the chat, then the overlay with the
    // menu. The result tells the caller whether anything online was drawn.
    if (_onlineMatch != nullptr) {
        const std::shared_ptr<OnlineBattle> match = _onlineMatch;
        const std::shared_ptr<OnlineBattleOverlay> overlay = _onlineOverlay;
        const std::shared_ptr<BattleController> battle = _battle;
        // Under the match menu or a prompt, what lies below is drawn disabled: a press there reaches only the menu.
        const bool wasEnabled = Gui::Enabled();
        // Shield may disable the interface for what follows, so both ways out of this branch
        // restore the state saved above.
        if (battle != nullptr) {
            overlay->Shield();
        }
        if (battle == nullptr) {
            overlay->DrawConnecting();
        } else if (OnlineShopOpen()) {
            const std::shared_ptr<tarvik::OnlineShopScreen> shop = _onlineShop;
            // Set right before drawing, so the shop leaves the space that the chat needs in this
            // very frame; the result screen below does the same.
            shop->LeftReserve = MatchChatReserve();
            shop->Draw();
        } else if (OnlineShowingResult()) {
            const std::shared_ptr<OnlineResultScreen> result = _onlineResult;
            result->LeftReserve = MatchChatReserve();
            result->Draw();
        } else if (const std::shared_ptr<BattleHud> hud = _hud; hud != nullptr && HudProbe::On(HudProbe::Hud)) {
            hud->Draw();
        }
        // Drawing may have left the match: what follows needs it.
        if (_onlineMatch != match) {
            Gui::SetEnabled(wasEnabled);
            return true;
        }
        DrawMatchChat();
        // Checked again because the chat drawn just before may also have left the match or ended
        // the battle.
        if (_onlineMatch == match && _battle != nullptr) {
            overlay->Draw(!OnlineShowingResult());
        }
        Gui::SetEnabled(wasEnabled);
        return true;
    }
    if (!_lobbyVisible || _lobby == nullptr) {
        return false;
    }
    if (_lobby->Phase == LobbyPhase::Room) {
        if (const std::shared_ptr<OnlineRoomScreen> room = _roomUi) {
            room->Draw();
        }
        // Drawing the room may have closed the lobby or started a match; the room's chat must then
        // not appear over the next screen.
        if (_lobbyVisible && _onlineMatch == nullptr) {
            DrawRoomChat();
        }
    } else if (const std::shared_ptr<OnlineLobbyScreen> screen = _lobbyUi) {
        screen->Draw();
    }
    return true;
}

// --- The host's notices ---

void GameApp::WatchAppNotices() {
    // The match client hears of both pausing and resuming, the chat only of resuming. The
    // subscription is kept in a member because its handler uses this object.
    _appPaused = App::PauseChanged().Subscribe([this](bool paused) {
        if (_onlineMatch != nullptr) {
            if (paused) {
                _onlineMatch->Client->OnAppPaused();
            } else {
                _onlineMatch->Client->OnAppResumed();
            }
        }
        if (!paused) {
            ResumeChat();
        }
    });
    _appFocus = App::FocusChanged().Subscribe([this](bool focused) {
        // Losing focus is ignored; regaining it is treated like resuming. A return that raises
        // both notices calls OnAppResumed and OnResume twice, so both must bear repeated calls.
        if (!focused) {
            return;
        }
        if (_onlineMatch != nullptr) {
            _onlineMatch->Client->OnAppResumed();
        }
        ResumeChat();
    });
    // On quitting, the match is stopped in the usual way, which also leaves its chat and ends its
    // battle.
    _appQuitting = App::Quitting().Subscribe([this] { StopOnlineMatch(); });
}

}  // namespace tarvik
