#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/app/chat/chat_keys.h"
#include "client/app/chat/chat_user_menu.h"
#include "client/app/chat/quick_chat_bar.h"
#include "client/services/online/chat/chat_outbox.h"
#include "host/app/event.h"
#include "host/gui/gui_style.h"
#include "host/gui/rect.h"

namespace tarvik {

class ChatClient;
class TouchKeyboard;
struct ChatMessage;

/// The collapsible chat box over the room screen and an online battle: the scrollable history (expanded) or the
/// last lines fading out (collapsed), the input field with its send button, the bar (toggle with unread badge,
/// input, quick chat, channel), a status line, the quick-chat grid and the user menu. It publishes whether the
/// player is typing, which silences the game's keys. Virtual units; the shell places it every frame and calls
/// `HandleKeys` once a frame and `Draw` in every GUI pass. Main thread.
class ChatPanel {
public:
    static constexpr float BarHeight = 38.0f;
    /// Between the bar's buttons, and between the bar, the input and the lines.
    static constexpr float Gap = 4.0f;
    static constexpr float InputHeight = 42.0f;
    static constexpr float MinHistory = 40.0f;
    static constexpr float LongPressSeconds = 0.5f;
    static constexpr float LongPressSlop = 8.0f;
    static constexpr std::string_view FieldName = "TarvikChatInput";
    static constexpr int CollapsedLines = 6;
    static constexpr float FadeAfter = 8.0f;
    static constexpr float FadeTime = 1.2f;
    static constexpr float ErrorSeconds = 4.0f;

    explicit ChatPanel(std::shared_ptr<ChatClient> chat);
    ~ChatPanel();
    ChatPanel(const ChatPanel&) = delete;
    ChatPanel& operator=(const ChatPanel&) = delete;

    /// Set by the shell every frame before Draw.
    bool Visible = true;
    float Left = 8.0f;
    /// Distance of the bar from the bottom of the UI.
    float Bottom = 8.0f;
    /// 0 or less: automatic.
    float Width = 0.0f;
    /// Nothing of the panel is drawn above this y.
    float Top = 64.0f;
    bool Expanded = false;
    bool InputOpen = false;
    bool TeamChannel = false;
    /// Top of what was drawn last frame.
    float DrawnTop = 0.0f;

    /// Draws everything for one GUI pass.
    void Draw();
    /// Once a frame; true when the panel took the keys. allowEnter false leaves Enter to the screen underneath.
    bool HandleKeys(bool allowEnter);
    /// Writes and submits a text (scripted runs).
    bool SubmitText(std::optional<std::string_view> text, bool team);
    bool OpenInput(bool team);
    void CloseInput();
    void SetExpanded(bool on);
    void ToggleExpanded() { SetExpanded(!Expanded); }
    /// Closes the input, the quick bar and the menu.
    void CloseLayers();
    /// Closes the layers and collapses.
    void CloseAll();
    /// An error line for 4 seconds.
    void ShowError(std::string text);

    [[nodiscard]] ChatClient& Client() const { return *_chat; }
    [[nodiscard]] float PanelWidth() const;
    [[nodiscard]] bool Usable() const;
    [[nodiscard]] bool TextAllowed() const;
    [[nodiscard]] bool QuickOpen() const { return _quick.Open; }
    [[nodiscard]] bool MenuOpen() const { return _menu.Open(); }
    /// Drawn in the last 3 frames.
    [[nodiscard]] bool Shown() const;
    [[nodiscard]] const std::string& ToggleText() const { return _toggleText; }
    [[nodiscard]] bool ToggleFits() const { return _toggleFits; }
    [[nodiscard]] const std::string& InputText() const { return _input; }
    /// The history keeps the newest line in view (it stops once the player scrolls up).
    [[nodiscard]] bool FollowsNewLines() const { return _stickBottom; }
    /// The status line's text, or none.
    [[nodiscard]] std::optional<std::string> StatusText() const;
    /// The toggle's label for that many unread lines (cached until the count, the layout or the language change).
    const std::string& ToggleLabel(int unread);

    /// False only in the web player.
    [[nodiscard]] static bool TextInputSupported();
    /// A phone (not the web player) whose on-screen keyboard can be opened.
    [[nodiscard]] static bool UseTouchKeyboard();
    /// The panel drawn last was drawn within 2 frames with its input open and focused (or about to be).
    [[nodiscard]] static bool IsTyping();
    /// Typing, or the quick bar or user menu of the panel drawn last is open.
    [[nodiscard]] static bool CapturesKeys();

private:
    /// The panel's own texts in the current language, made again only when the language changes.
    struct Texts {
        int Loc = -1;
        std::string Input;
        std::string Quick;
        std::string All;
        std::string Team;
        std::string Send;
        std::string Hint;
        std::string HintNoTeam;
        std::string HintWeb;
        /// The empty history's text and line break, then with the browser's or the keyboard's hint.
        std::string Empty;
        std::string EmptyWeb;
        std::string EmptyKeys;
        /// [team][touch]
        std::string Placeholder[2][2];
    };
    const Texts& Words();

    void DrawBar(float x, float y, float w);
    void DrawInput(float x, float y, float w);
    void DrawHistory(float x, float y, float w, float h);
    float DrawRecent(float x, float bottom, float w);
    void DrawLine(const Rect& rect, const std::shared_ptr<ChatMessage>& m, bool mine, float alpha, bool withTime,
                  bool interactive);
    void NamePress(const Rect& nameRect, const std::shared_ptr<ChatMessage>& m);
    void DragScroll(const Rect& inner, float scrollbar, float maxScroll);
    void MeasureToggle(const std::string& text, const GuiStyle& style, const Rect& rect);
    void ShowMenu(const std::shared_ptr<ChatMessage>& m);
    void FieldKeys();
    void Refocus();
    bool Submit();
    void SendPreset(int slot);
    void OnSendFailed(const std::string& text);
    const std::vector<std::shared_ptr<ChatMessage>>& CollectLines();
    [[nodiscard]] bool Typing() const;
    [[nodiscard]] bool RecentlyDrawn() const;
    /// The unscaled clock in seconds.
    [[nodiscard]] static float Now();
    [[nodiscard]] static std::int64_t Frame();

    std::string _toggleText;
    int _toggleKey = INT32_MIN;
    int _toggleLoc = -1;
    std::string _fitText;
    float _fitW = 0.0f;
    float _fitH = 0.0f;
    bool _toggleFits = true;
    std::map<std::shared_ptr<ChatOutboxItem>, std::shared_ptr<ChatMessage>> _pendingLines;
    std::vector<std::shared_ptr<ChatMessage>> _lines;
    float _scroll = 0.0f;
    bool _stickBottom = true;
    std::shared_ptr<ChatMessage> _pressed;
    float _pressedAt = 0.0f;
    float _pressDrag = 0.0f;
    std::shared_ptr<ChatClient> _chat;
    QuickChatBar _quick;
    ChatUserMenu _menu;
    std::string _input;
    std::int64_t _openFrame = -10;
    std::int64_t _drawnFrame = -10;
    bool _focusPending = false;
    bool _fieldFocused = false;
    bool _submitPending = false;
    bool _refocusAfterMenu = false;
    std::unique_ptr<TouchKeyboard> _kb;
    /// The pointer lies on the quick bar or the menu in this pass.
    bool _pointerOnLayer = false;
    std::string _error;
    float _errorUntil = 0.0f;
    Subscription _sendFailedSub;
    Texts _words;
};

}  // namespace tarvik
