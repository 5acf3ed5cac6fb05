// The chat of the application object: one chat client for the signed-in account, entered in the room and the
// match, and its panel placed beside the room's actions and, over the match, where the match chat layout says.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "client/app/battle/battle_controller.h"
#include "client/app/battle/input_mode.h"
#include "client/app/chat/chat_panel.h"
#include "client/app/game_app.h"
#include "client/app/hud/battle_hud.h"
#include "client/app/hud/weapon_picker.h"
#include "client/app/online/match_chat_layout.h"
#include "client/app/online/online_battle.h"
#include "client/app/online/online_battle_view.h"
#include "client/app/screens/online/online_battle_overlay.h"
#include "client/app/screens/online/online_result_screen.h"
#include "client/app/screens/online/online_room_screen.h"
#include "client/app/screens/online/online_screen.h"
#include "client/app/screens/online/online_shop_screen.h"
#include "client/net/json_view.h"
#include "client/services/online/chat/chat_client.h"
#include "client/services/online/chat/chat_message.h"
#include "client/services/online/game_api.h"
#include "client/services/online/match/match_sync_records.h"
#include "client/services/online/match/online_match_client.h"
#include "client/services/online/online_session.h"
#include "client/services/online/player_profile.h"
#include "client/services/online/realtime/realtime_channel.h"
#include "client/services/online/rooms/lobby_session.h"
#include "client/services/online/rooms/room_view.h"
#include "client/ui/kit/ui_skin.h"

namespace tarvik {
namespace {

// Room chat: beside the room's actions, on the right two fifths of the screen.
constexpr float RoomChatLeftShare = 0.6f;
// With the two shares these make the chat's column: on a screen 1280 wide it starts at 0.6 * 1280
// + 32 = 800 and is 0.4 * 1280 - 48 = 464 wide, so it ends at 1264, 16 short of the edge.
constexpr float RoomChatLeftGap = 32.0f;
constexpr float RoomChatWidthShare = 0.4f;
constexpr float RoomChatWidthGap = 48.0f;
constexpr float RoomChatBottom = 70.0f;
// Below this height the room screen is asked for the bottom of its short action layout: 639 counts
// as short, 640 does not.
constexpr float ShortRoomHeight = 640.0f;

// Returns a reference, so the case without a session or profile needs an empty value that outlives
// the call: hence the static.
const std::optional<std::string>& ProfileUser(const OnlineSession* session) {
    static const std::optional<std::string> none;
    if (session == nullptr || !session->Profile.has_value()) {
        return none;
    }
    return session->Profile->UserId;
}

}  // namespace

// Makes the chat client and its panel once per session. Without a session or its Api it returns
// with nothing made, so callers must still check _chat for null afterwards.
void GameApp::EnsureChat() {
    const std::shared_ptr<OnlineSession> session = _online != nullptr ? _online->Session() : nullptr;
    if (session == nullptr || session->Api == nullptr) {
        return;
    }
    // Compares the session object, not the account: a change of player within the same session
    // keeps this client and is handled by WatchChatAccount.
    if (_chat != nullptr && _chatSession == session) {
        return;
    }
    if (_chat != nullptr) {
        // The old chat is left before it is given up. Retire keeps both objects alive until
        // ReleaseRetired, so a call still running inside them does not lose its object.
        _chat->Leave();
        Retire(std::move(_chatPanel));
        Retire(std::move(_chat));
    }
    // The chat reads the account at each call: the same session signs in and out.
    const std::weak_ptr<OnlineSession> weak = session;
    // Both callbacks hold the session weakly, so the chat client does not keep it alive through
    // them. The user id is copied into the returned optional while the locked pointer still holds
    // the session.
    _chat = ChatClient::Create(
        session->Api->Client, [weak]() -> std::optional<std::string> { return ProfileUser(weak.lock().get()); },
        [weak]() -> std::optional<std::string> {
            const std::shared_ptr<OnlineSession> owner = weak.lock();
            if (owner == nullptr || !owner->Profile.has_value()) {
                return std::nullopt;
            }
            return owner->Profile->Nickname;
        });
    _chatPanel = std::make_shared<ChatPanel>(_chat);
    _chatSession = session;
    // Remembers the account the client starts with, so that the first WatchChatAccount sees no
    // change and resets nothing.
    _chatUser = ProfileUser(session.get());
}

// Runs at the start of each room and match chat update and compares the session's present user
// with the remembered one. From none to A only the memory changes; from A to none, or from A to B,
// the client's account state is reset first.
void GameApp::WatchChatAccount() {
    if (_chat == nullptr) {
        return;
    }
    const std::optional<std::string>& current = ProfileUser(_chatSession.get());
    if (current == _chatUser) {
        return;
    }
    // Signing out, or in as another player: nothing of the last account's chat state may stay.
    if (_chatUser.has_value()) {
        _chat->ResetAccount();
    }
    // Copies the value: current refers into the live profile, while _chatUser must keep the old
    // user until the next comparison.
    _chatUser = current;
}

// Connects the chat to the match's realtime channel and enters the match scope. StartOnlineMatch
// calls it before the client starts, so the handlers are in place by then.
void GameApp::HookMatchChat(const std::shared_ptr<OnlineMatchClient>& client) {
    EnsureChat();
    if (_chat == nullptr) {
        return;
    }
    if (const std::shared_ptr<RealtimeChannel>& channel = client->Realtime(); channel != nullptr) {
        // The handlers hold the chat weakly: a chat that has been replaced and freed is skipped
        // instead of being kept alive by the channel.
        const std::weak_ptr<ChatClient> chat = _chat;
        _chatFrames = channel->ChatFrame().Subscribe([chat](const JsonView& frame) {
            if (const std::shared_ptr<ChatClient> owner = chat.lock()) {
                owner->OnChatFrame(frame);
            }
        });
        // Only notices that report a subscription are passed on; those with subscribed false are
        // ignored here.
        _chatNotices = channel->Notice().Subscribe([chat](std::int64_t, bool subscribed) {
            if (const std::shared_ptr<ChatClient> owner = chat.lock(); owner != nullptr && subscribed) {
                owner->OnSubscribed();
            }
        });
    }
    // No team is given yet (false, -1). UpdateMatchChat enters the same match again on each step,
    // with the team once the player's seat is known.
    _chat->Enter(ChatScope::Match, client->MatchId, false, -1);
    // The room keeps its history open; over the battle it would cover the island, so the match starts folded.
    if (_chatPanel != nullptr) {
        _chatPanel->CloseAll();
    }
}

// Drops the channel subscriptions first, so that no further frame reaches the chat through them,
// then leaves the chat only if it is in the match scope. A room chat entered meanwhile stays as it
// is.
void GameApp::LeaveMatchChat() {
    _chatFrames.Reset();
    _chatNotices.Reset();
    if (_chat != nullptr && _chat->Active() && _chat->Scope == ChatScope::Match) {
        _chat->Leave();
    }
    if (_chatPanel != nullptr) {
        _chatPanel->CloseAll();
    }
}

// UpdateOnline calls this on each lobby step outside a room; the checks for an active chat in the
// room scope make the repeated calls do nothing.
void GameApp::LeaveRoomChat() {
    if (_chat != nullptr && _chat->Active() && _chat->Scope == ChatScope::Room) {
        _chat->Leave();
    }
}

// Enters the chat of the lobby's current room and lets the panel read the keys. The result says
// whether the chat took them; UpdateOnline gives the keys to the room screen only on false. When
// the room is gone, the chat is left here.
bool GameApp::UpdateRoomChat() {
    WatchChatAccount();
    const std::shared_ptr<const RoomView> room = _lobby != nullptr ? _lobby->Room : nullptr;
    if (room == nullptr || _chat == nullptr || _chatPanel == nullptr) {
        LeaveRoomChat();
        return false;
    }
    _chat->Enter(ChatScope::Room, room->RoomId, false, -1);
    _chat->OnHeadHint(room->ChatSeq);
    // The local pointer keeps the panel alive through HandleKeys, even if something in that call
    // replaces or retires _chatPanel.
    const std::shared_ptr<ChatPanel> panel = _chatPanel;
    return panel->HandleKeys(false);
}

void GameApp::DrawRoomChat() {
    if (_chat == nullptr || _chatPanel == nullptr || !_chat->Active() || _chat->Scope != ChatScope::Room) {
        return;
    }
    const float width = UiSkin::Width();
    const float height = UiSkin::Height();
    if (_roomUi != nullptr) {
        _roomUi->ChatBelowActions = true;
    }
    const std::shared_ptr<ChatPanel> panel = _chatPanel;
    panel->Visible = true;
    // The place is worked out again at each draw, so it follows a change of the screen's size.
    panel->Left = RoomChatLeftShare * width + RoomChatLeftGap;
    panel->Width = RoomChatWidthShare * width - RoomChatWidthGap;
    panel->Bottom = RoomChatBottom;
    panel->Top = OnlineRoomScreen::ActionsBottom(height < ShortRoomHeight);
    // Set at each draw, so in the room the panel is always opened out, whatever state the match
    // left it in.
    panel->Expanded = true;
    panel->Draw();
}

// Keeps the chat on the current match and team, then lets the panel read keys if the battle's
// state permits. The result tells UpdateOnline whether the chat took the keys.
bool GameApp::UpdateMatchChat() {
    WatchChatAccount();
    if (_chat == nullptr || _chatPanel == nullptr || _onlineMatch == nullptr) {
        return false;
    }
    const OnlineMatchClient& client = *_onlineMatch->Client;
    // Without a seat the team is -1, and Enter then gets false for the team flag. A player seated
    // in team 1 gives (true, 1).
    const SeatInfo* mine = client.SeatOf(client.MySeat);
    const int myTeam = mine != nullptr ? mine->Team : -1;
    _chat->Enter(ChatScope::Match, client.MatchId, myTeam >= 0, myTeam);
    _chat->OnHeadHint(client.ChatSeq);
    // Entering and the head hint come before this check, so the chat keeps up while the match is
    // still connecting or the menu or a prompt is open; only the keys are withheld.
    if (_battle == nullptr || _onlineOverlay == nullptr || _onlineOverlay->MenuOpen() || _onlineOverlay->Prompting()) {
        return false;
    }
    // The keys may open the chat only while the player is aiming in a running battle: not in the
    // shop, on the result, in another input mode or when only watching.
    const bool allowEnter = !OnlineShopOpen() && !OnlineShowingResult() && _battle->Mode == InputMode::Aim &&
                            !_onlineOverlay->WatchingOnly();
    const std::shared_ptr<ChatPanel> panel = _chatPanel;
    return panel->HandleKeys(allowEnter);
}

MatchChatPlace GameApp::PlaceMatchChat() const {
    const float width = UiSkin::Width();
    const float height = UiSkin::Height();
    // The shop must be tested before the result: OnlineShopOpen is true only while
    // OnlineShowingResult is true as well, so the other order would never reach the shop's layout.
    if (OnlineShopOpen()) {
        return MatchChatLayout::Shop(width);
    }
    if (OnlineShowingResult()) {
        return MatchChatLayout::Result(width, height, _onlineResult != nullptr && _onlineResult->Hidden());
    }
    // An open weapon picker is passed on as an area for the layout to take into account; without
    // it, or without the overlay's strip, the layout gets an empty optional.
    const bool picking = _hud != nullptr && _hud->Picker().Open;
    const std::optional<Rect> dialog =
        picking ? std::optional<Rect>(WeaponPicker::Bounds(width, height)) : std::nullopt;
    const std::optional<Rect> strip =
        _onlineOverlay != nullptr ? std::optional<Rect>(_onlineOverlay->StripBounds()) : std::nullopt;
    return MatchChatLayout::Battle(width, height, strip, dialog);
}

// The room that the shop and result screens must leave for the chat; DrawOnline stores it in their
// LeftReserve. It is 0 when there is no active chat, when its mode is Off, or while the menu or a
// prompt is open.
float GameApp::MatchChatReserve() const {
    if (_chatPanel == nullptr || _battle == nullptr || _onlineOverlay == nullptr || _onlineOverlay->MenuOpen() ||
        _onlineOverlay->Prompting() || _chat == nullptr || !_chat->Active() || _chat->Mode == ChatMode::Off) {
        return 0.0f;
    }
    return PlaceMatchChat().Reserve();
}

void GameApp::DrawMatchChat() {
    if (_chatPanel == nullptr || _battle == nullptr || _onlineOverlay == nullptr) {
        return;
    }
    const MatchChatPlace place = PlaceMatchChat();
    const std::shared_ptr<ChatPanel> panel = _chatPanel;
    // Under the menu or a prompt the panel is marked invisible but still gets its place and its
    // Draw call.
    panel->Visible = place.Shown && !_onlineOverlay->MenuOpen() && !_onlineOverlay->Prompting();
    panel->Left = place.Left;
    panel->Width = place.Width;
    panel->Top = place.Top;
    panel->Bottom = place.Bottom;
    panel->Draw();
}

// Called when the application resumes from a pause or regains focus, see WatchAppNotices; it does
// nothing before a chat exists.
void GameApp::ResumeChat() {
    if (_chat != nullptr) {
        _chat->OnResume();
    }
}

}  // namespace tarvik
