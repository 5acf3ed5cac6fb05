// The chat checks of the online scenario: in the waiting room, at this seat's first turn, before the forced drop and
// after the result.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>

#include "client/app/battle/battle_controller.h"
#include "client/app/chat/chat_panel.h"
#include "client/app/game_app.h"
#include "client/app/online/online_battle.h"
#include "client/app/screens/online/online_battle_overlay.h"
#include "client/app/screens/online/online_room_screen.h"
#include "client/scenarios/smoke_runner.h"
#include "client/services/online/chat/chat_client.h"
#include "client/services/online/chat/chat_message.h"
#include "client/services/online/chat/chat_store.h"
#include "client/services/online/match/match_sync_records.h"
#include "client/services/online/match/online_match_client.h"
#include "client/ui/input/game_input.h"
#include "client/ui/kit/ui_skin.h"
#include "host/gui/rect.h"

namespace tarvik {

namespace {

// Upper limits for WaitUntil, in seconds. The results of these waits are not used: the check that
// follows looks at the state again, so a timeout shows up there as a failure.
constexpr float DeliverySeconds = 10.0f;
constexpr float ReplySeconds = 20.0f;
constexpr int NonceMin = 10000;
// Exclusive end: NewChatNonce passes NonceEnd - 1 to a distribution that includes both ends, so
// the draw lies in 10000 to 99998 and has five digits.
constexpr int NonceEnd = 99999;
// The toggle's badge must fit two digits.
constexpr int BadgeUnread = 12;
// Passed to UiSkin::CountOffscreen as the slack for the expanded panel check.
constexpr float OffscreenTolerance = 2.0f;
constexpr float RoomPanelGap = 8.0f;
// What another copy of the game types at its first turn, with its own nonce.
constexpr std::string_view PeerText = "smoke chat ";

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

std::string TwoDecimals(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
    return text;
}

// Whether the chat has delivered more messages than it had before, or is gone.
bool DeliveredPast(const ChatClient* chat, int before) {
    // A vanished client counts as done, so the wait ends at once instead of running to its limit.
    // Callers must therefore fetch the client again and test it for null before they read the
    // counter.
    return chat == nullptr || chat->Delivered > before;
}

// Visible, not mine and not from the system.
bool FromOthers(ChatStore& store, const ChatMessage& m) {
    return !store.IsMine(m) && !m.IsSystem();
}

// Returns a pointer to a message the store holds, or null when nothing matches. Use it before the
// next co_await, because the store may change while the routine is suspended. An empty search text
// would match any message from another sender.
const ChatMessage* FirstFromOthers(ChatStore& store, std::string_view nonce) {
    for (const auto& m : store.Visible()) {
        if (m != nullptr && FromOthers(store, *m) && m->Text.find(nonce) != std::string::npos) {
            return m.get();
        }
    }
    return nullptr;
}

// Unlike DeliveredPast, a missing client gives false here, so a wait on this condition keeps
// polling until the client is back in scope or the time is up.
bool InScope(const ChatClient* chat, ChatScope scope) {
    return chat != nullptr && chat->Active() && chat->Scope == scope;
}

Routine WaitFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        co_await Wait::NextFrame();
    }
}

}  // namespace

// Looks the client up again on each call. The routines call it after every wait, since a pointer
// taken before a co_await may no longer be valid afterwards.
ChatClient* SmokeRunner::ChatNow() const {
    const GameApp* app = App();
    return app != nullptr ? app->Chat() : nullptr;
}

std::string SmokeRunner::NewChatNonce() {
    std::random_device source;
    std::uniform_int_distribution<int> pick(NonceMin, NonceEnd - 1);
    // Gives for example "n48213". The fixed length matters because nonces are found by substring
    // search: one nonce can never be the beginning of a longer one.
    return "n" + std::to_string(pick(source));
}

// Stores the catch-up count as the baseline for ChatEndChecks, which expects a higher count after
// the drop. Must run before the connection is dropped. Without a chat client the field keeps its
// old value.
void SmokeRunner::NoteChatBeforeDrop() {
    const GameApp* app = App();
    if (app != nullptr && app->Chat() != nullptr) {
        _chatCatchUpsAtDrop = app->Chat()->CatchUps;
    }
}

// Waits for room scope, sends one message with a fresh nonce, then checks where the panel was
// drawn. The nonce stays in _chatNonce for the later chat checks. If the client disappears during
// a wait, the routine ends without a further check.
Routine SmokeRunner::RoomChatChecks() {
    GameApp* app = App();
    if (app == nullptr || app->Chat() == nullptr || app->ChatUi() == nullptr) {
        Check(false, "chat: no chat client in the waiting room");
        co_return;
    }
    ChatClient* chat = app->Chat();
    const auto inRoom = [this] { return InScope(ChatNow(), ChatScope::Room); };
    co_await WaitUntil(inRoom, DeliverySeconds);
    chat = ChatNow();
    if (chat == nullptr) {
        co_return;
    }
    Check(chat->Active() && chat->Scope == ChatScope::Room,
          "chat: room scope entered (" + chat->ScopeId.value_or("") + ")");

    _chatNonce = NewChatNonce();
    // The baseline must be read before SubmitText. Read afterwards, it could already include the
    // new message, and the wait would then run to its limit and the check would fail.
    const int delivered = chat->Delivered;
    app = App();
    const bool queued =
        app != nullptr && app->ChatUi() != nullptr && app->ChatUi()->SubmitText("smoke room " + *_chatNonce, false);
    // The condition asks ChatNow on each poll and holds the baseline by value, so it does not
    // depend on the local chat pointer staying valid.
    const auto delivery = [this, delivered] { return DeliveredPast(ChatNow(), delivered); };
    co_await WaitUntil(delivery, DeliverySeconds);
    chat = ChatNow();
    if (chat == nullptr) {
        co_return;
    }
    Check(queued && chat->Delivered > delivered, "chat: room message delivered (" + std::to_string(chat->Delivered) +
                                                     " delivered, " + chat->Notice().value_or("") + ")");

    // Gives the panel two frames to be drawn with the new message before DrawnTop is read.
    co_await WaitFrames(2);
    app = App();
    const float bottom = OnlineRoomScreen::ActionsBottom(true) - RoomPanelGap;
    const float top = app != nullptr && app->ChatUi() != nullptr ? app->ChatUi()->DrawnTop : 0.0f;
    // Half a unit of slack absorbs rounding. With the buttons' bottom at 300 the limit is 292, so
    // a top of 291.6 passes and 291.4 fails. Without a panel, top is 0 and the check fails for any
    // limit above 0.5.
    Check(top >= bottom - 0.5f, "chat: room panel stays under the room buttons (top " +
                                    std::to_string(static_cast<int>(std::lround(top))) +
                                    " >= " + std::to_string(static_cast<int>(std::lround(bottom))) + ")");
}

// Runs in sequence: match scope, a text message, quick chat by keys, the team channel, the typing
// guard and the expanded panel's layout. Later parts rely on the nonce and on the synthetic keys
// set on the way.
Routine SmokeRunner::ChatTurnChecks(OnlineBattle* ob) {
    GameApp* app = App();
    if (app == nullptr || app->Chat() == nullptr || app->ChatUi() == nullptr || ob == nullptr) {
        Check(false, "chat: no chat client in the online battle");
        co_return;
    }
    ChatClient* chat = app->Chat();
    // A shared copy keeps the match client alive through all the waits below; ob itself is not
    // read again after this line.
    const std::shared_ptr<OnlineMatchClient> client = ob->Client;
    const auto inMatch = [this] { return InScope(ChatNow(), ChatScope::Match); };
    co_await WaitUntil(inMatch, DeliverySeconds);
    chat = ChatNow();
    if (chat == nullptr) {
        co_return;
    }
    Check(chat->Active() && chat->Scope == ChatScope::Match && client != nullptr && chat->ScopeId == client->MatchId,
          "chat: match scope entered");

    // Reuses the room's nonce if there is one. A battle reached without RoomChatChecks gets its
    // own here, and ChatEndChecks does nothing unless one exists.
    if (!_chatNonce.has_value()) {
        _chatNonce = NewChatNonce();
    }
    const std::string nonce = *_chatNonce;
    const std::string text = "smoke chat " + nonce;
    int delivered = chat->Delivered;
    app = App();
    bool queued = app != nullptr && app->ChatUi() != nullptr && app->ChatUi()->SubmitText(text, false);
    const auto delivery = [this, delivered] { return DeliveredPast(ChatNow(), delivered); };
    co_await WaitUntil(delivery, DeliverySeconds);
    chat = ChatNow();
    if (chat == nullptr) {
        co_return;
    }
    bool listed = false;
    for (const auto& m : chat->Store.Visible()) {
        // Delivery alone does not prove that the message is shown, so the visible list must also
        // hold one of our own messages with the nonce.
        listed = listed || (m != nullptr && chat->Store.IsMine(*m) && m->Text.find(nonce) != std::string::npos);
    }
    Check(queued && chat->Delivered > delivered && listed,
          "chat: text '" + text + "' delivered and listed (" + std::to_string(chat->Delivered) + " delivered)");

    // Quick chat by keys.
    GameInput::SetSynthetic(&_keys);
    // Sent is compared for exactly one more, so a key press that sends twice fails just like one
    // that sends nothing.
    const int sent = chat->Sent;
    co_await Tap(Key::G, false);
    app = App();
    // Must be read between the two taps: the digit is expected to close the list again, and
    // quickClosed is read after it.
    const bool quickOpened = app != nullptr && app->ChatUi() != nullptr && app->ChatUi()->QuickOpen();
    co_await Tap(Key::Digit1, false);
    chat = ChatNow();
    if (chat == nullptr) {
        co_return;
    }
    app = App();
    const bool quickClosed = app != nullptr && app->ChatUi() != nullptr && !app->ChatUi()->QuickOpen();
    const std::vector<ChatPreset>& presets = ChatQuickPresets::All();
    Check(quickOpened && chat->Sent == sent + 1 && quickClosed,
          "chat: G opened the quick list, 1 sent '" + (presets.empty() ? std::string() : presets.front().Text()) + "'");

    // The team channel.
    if (_chatTeamsRoom || chat->TeamAvailable()) {
        delivered = chat->Delivered;
        // Stays false when the room has teams but the team channel is not available, so the check
        // below fails in that case. A battle with neither skips the whole block.
        queued = false;
        app = App();
        if (chat->TeamAvailable() && app != nullptr && app->ChatUi() != nullptr) {
            // The second argument selects the team channel; the messages to everyone pass false.
            queued = app->ChatUi()->SubmitText("smoke team " + nonce, true);
        }
        const auto delivery = [this, delivered] { return DeliveredPast(ChatNow(), delivered); };
        co_await WaitUntil(delivery, DeliverySeconds);
        chat = ChatNow();
        if (chat == nullptr) {
            co_return;
        }
        Check(queued && chat->Delivered > delivered,
              "chat: team message delivered (team " + std::to_string(chat->MyTeam) + ")");
    }

    // Typing swallows the battle's keys.
    BattleController* c = Controller();
    // The guard can only be tested where text can be typed and this seat may act; otherwise Space
    // would fire nothing anyway and the test would prove nothing.
    if (ChatPanel::TextInputSupported() && c != nullptr && c->CanAct()) {
        co_await Tap(Key::T, false);
        const bool opened = ChatPanel::IsTyping();
        co_await Tap(Key::Space, false);
        c = Controller();
        // Both halves are needed: no command is waiting at the match client, and the controller
        // can still act. The controller is fetched again because the taps let frames pass.
        const bool noShot = client != nullptr && client->Pending == nullptr && c != nullptr && c->CanAct();
        const bool stillTyping = ChatPanel::IsTyping();
        co_await Tap(Key::Escape, false);
        app = App();
        // Esc must be used up by the input line. If it also reached the battle, the overlay's menu
        // would be open now.
        const bool menu = app != nullptr && app->OnlineOverlay() != nullptr && app->OnlineOverlay()->MenuOpen();
        Check(opened && stillTyping && noShot && !ChatPanel::IsTyping() && !menu,
              std::string("chat: T opened the input (") + TrueFalse(opened) + "), Space fired nothing (" +
                  TrueFalse(noShot) + "), Esc closed it without the menu");
    } else {
        // Records a passing entry with the reason, so the report shows that the guard was skipped
        // and not forgotten.
        Check(true, std::string("chat: typing guard skipped (") +
                        (ChatPanel::TextInputSupported() ? "not this device's turn" : "quick chat only") + ")");
    }

    app = App();
    if (app != nullptr && app->ChatUi() != nullptr) {
        app->ChatUi()->SetExpanded(true);
    }
    co_await WaitFrames(2);
    Rect first;
    // The rectangle is only read when the count is above zero, to name the first offender in the
    // label.
    const int off = UiSkin::CountOffscreen(OffscreenTolerance, first);
    std::string label = "chat: expanded panel and HUD on screen (" + std::to_string(off) + " off screen";
    if (off > 0) {
        label += ", first " + TwoDecimals(first.X) + ", " + TwoDecimals(first.Y) + ", " + TwoDecimals(first.Width) +
                 ", " + TwoDecimals(first.Height);
    }
    Check(off == 0, label + ")");
    co_await Shot("chat");
    app = App();
    if (app != nullptr && app->ChatUi() != nullptr) {
        app->ChatUi()->SetExpanded(false);
    }
}

// Judges the whole battle's chat from what the store holds at the end, then takes the pictures of
// the collapsed and expanded panel. Does nothing if no nonce was ever made, since then no text was
// sent that could be answered.
Routine SmokeRunner::ChatEndChecks(OnlineBattle* ob) {
    GameApp* app = App();
    if (app == nullptr || app->Chat() == nullptr || !_chatNonce.has_value()) {
        co_return;
    }
    ChatClient* chat = app->Chat();
    // Against another player the reply is that player's own message, which carries its nonce, not ours.
    const std::string nonce = _onlinePeer ? std::string(PeerText) : *_chatNonce;
    // A named condition: a temporary that owns a string must not end inside the co_await expression.
    const std::string* wanted = &nonce;
    // Captures a pointer to the string instead of a copy. That holds because nonce lives in the
    // coroutine's frame for as long as the routine runs, suspended or not.
    std::function<bool()> replied = [this, wanted] {
        return ChatNow() == nullptr || FirstFromOthers(ChatNow()->Store, *wanted) != nullptr;
    };
    co_await WaitUntil(std::move(replied), ReplySeconds);
    chat = ChatNow();
    if (chat == nullptr) {
        co_return;
    }

    // This pointer and leak below refer to messages in the store, so both are used up before the
    // next co_await.
    const ChatMessage* reply = FirstFromOthers(chat->Store, nonce);
    std::string label = _onlinePeer ? "chat: the other player's text arrived" : "chat: bot replied to the text";
    if (reply != nullptr) {
        label += " ('" + reply->Text + "' from " + reply->SenderName.value_or("") + ")";
    }
    Check(reply != nullptr, label);

    bool quick = false;
    const ChatMessage* leak = nullptr;
    bool noteSeen = false;
    for (const auto& m : chat->Store.Visible()) {
        if (m == nullptr) {
            continue;
        }
        quick = quick || (m->IsQuick() && FromOthers(chat->Store, *m));
        // A leak is a team message from someone else whose team differs from ours. With MyTeam 1,
        // a message for team 2 is one and a message for team 1 is not. Only the first is kept for
        // the label.
        if (leak == nullptr && m->IsTeam() && !chat->Store.IsMine(*m) && m->Team != chat->MyTeam) {
            leak = m.get();
        }
        noteSeen = noteSeen || m->Text.find(BotTeamNote) != std::string::npos;
    }
    Check(quick,
          _onlinePeer ? "chat: the other player's quick chat seen" : "chat: bot quick chat seen ('hello' / 'gg')");
    label = "chat: no team message of another team";
    if (leak != nullptr) {
        label += " (leak: '" + leak->Text + "' team " + std::to_string(leak->Team) + ")";
    }
    Check(leak == nullptr, label);

    if (_chatTeamsRoom) {
        const std::shared_ptr<OnlineMatchClient> client = ob != nullptr ? ob->Client : nullptr;
        // Null when the match client or our seat is missing. Then teammate stays false, and a bot
        // note that was seen fails the check.
        const SeatInfo* me = client != nullptr ? client->SeatOf(client->MySeat) : nullptr;
        bool teammate = false;
        if (me != nullptr) {
            for (const SeatInfo& seat : client->Seats) {
                teammate = teammate || (seat.Seat != me->Seat && seat.Team == me->Team);
            }
        }
        // Seeing the note is only allowed when another seat shares our team. Not seeing it passes
        // either way, so this proves the absence of a leak and not that the note was sent.
        Check(teammate || !noteSeen, std::string("chat: the bot's team note stayed on its team (") +
                                         (noteSeen ? "seen" : "not seen") + ", teammate " + TrueFalse(teammate) + ")");
    }

    // Messages can arrive as pushed frames or through a catch-up; at least one of the two must
    // have been at work.
    Check(chat->FramesApplied + chat->CatchUps > 0, "chat: " + std::to_string(chat->FramesApplied) +
                                                        " pushed frames, " + std::to_string(chat->CatchUps) +
                                                        " catch-ups");
    // A negative value means NoteChatBeforeDrop recorded nothing. Otherwise the count must have
    // grown: 2 to 3 passes, 2 to 2 fails.
    if (_chatCatchUpsAtDrop >= 0) {
        Check(chat->CatchUps > _chatCatchUpsAtDrop, "chat: catch-up after the forced drop (" +
                                                        std::to_string(_chatCatchUpsAtDrop) + " -> " +
                                                        std::to_string(chat->CatchUps) + ")");
    }

    app = App();
    if (app != nullptr && app->ChatUi() != nullptr) {
        app->ChatUi()->SetExpanded(false);
    }
    if (ChatClient* now = ChatNow()) {
        // Raises the unread count to a two-digit one without lowering a higher one: 3 becomes 12,
        // 15 stays 15. The panel is collapsed first so that the toggle is what gets measured.
        now->Store.Unread = std::max(now->Store.Unread, BadgeUnread);
    }
    co_await WaitFrames(2);
    app = App();
    const ChatPanel* panel = app != nullptr ? app->ChatUi() : nullptr;
    Check(panel != nullptr && panel->ToggleFits(), "chat: collapsed toggle with unread badge fits its button ('" +
                                                       (panel != nullptr ? panel->ToggleText() : std::string()) + "')");
    co_await Shot("chat-collapsed");
    app = App();
    if (app != nullptr && app->ChatUi() != nullptr) {
        app->ChatUi()->SetExpanded(true);
    }
    co_await WaitFrames(2);
    co_await Shot("chat-result");
    app = App();
    if (app != nullptr && app->ChatUi() != nullptr) {
        app->ChatUi()->SetExpanded(false);
    }
    // Ends the use of the synthetic keys that ChatTurnChecks installed.
    GameInput::SetSynthetic(nullptr);
}

}  // namespace tarvik
