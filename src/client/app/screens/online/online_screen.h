#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "client/ui/kit/menu_nav.h"
#include "client/ui/loc/loc_message.h"
#include "host/gui/gui_style.h"
#include "host/gui/rect.h"

namespace tarvik {

class ArchiveScreen;
class IOnlineScreenHost;
class OnlineMapList;
class OnlineSession;
class RankingScreen;

/// The entry screen of online play (the hub): the signed-in account with sign-in, sign-out, reconnect and the
/// nickname, the ranking modal and the archive screen on top, the official map list on the right and a status line
/// at the bottom with the session's busy label or last status. The application object owns it with its account
/// session, gives it the keys while it owns the frame (`HandleKeys`) and draws it while `Visible`. Every button only
/// starts a session operation; failures show in the status line. Virtual units. Main thread only.
class OnlineScreen {
public:
    /// The name of the nickname field, for keyboard focus.
    static constexpr std::string_view NicknameField = "online.nickname";
    /// The longest nickname the field takes, in characters.
    static constexpr int NicknameMax = 24;

    OnlineScreen(IOnlineScreenHost& app, std::shared_ptr<OnlineSession> session);
    ~OnlineScreen();
    OnlineScreen(const OnlineScreen&) = delete;
    OnlineScreen& operator=(const OnlineScreen&) = delete;

    [[nodiscard]] bool Visible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }
    /// The account session; the online result screen reaches it through the application object's hub.
    [[nodiscard]] const std::shared_ptr<OnlineSession>& Session() const { return _session; }

    /// Shows the hub with the focus on its first button and resumes a stored sign-in.
    void Show();
    /// Hides the hub with its ranking modal and archive screen and takes the focus from the nickname field.
    void Hide();
    /// Keys of one frame: the archive or the ranking modal when open, else Cancel and the focus ring.
    void HandleKeys();
    /// One GUI pass: only the archive or the ranking modal when open, else the whole hub.
    void Draw();

    /// "-" for a missing or empty id, the id when at most 8 characters long, else its first 8.
    [[nodiscard]] static std::string Short(const std::optional<std::string>& id);
    [[nodiscard]] static std::string Short(std::string_view id);
    [[nodiscard]] static std::string Short(const std::string& id) { return Short(std::string_view(id)); }

    [[nodiscard]] MenuNav& Nav() { return _nav; }
    [[nodiscard]] RankingScreen& Ranking() { return *_ranking; }
    [[nodiscard]] ArchiveScreen& Archive() { return *_archive; }
    [[nodiscard]] OnlineMapList& Maps() { return *_maps; }
    /// The ranking button's text: the player's grade once the board is loaded.
    [[nodiscard]] std::string RankingLabel() const;
    /// The nickname being edited.
    [[nodiscard]] const std::string& Nickname() const { return _nickname; }
    /// The footer line as drawn: the running operation's label, or the session's status, in the current language.
    [[nodiscard]] const std::string& StatusLine();

private:
    [[nodiscard]] const std::string& Header();
    void DrawButtons(float w);
    void DrawAccount(const Rect& a);
    void DrawSignedIn(float x, float& r, float w, float h);
    void DrawSignedOut(float x, float& r, float w);
    [[nodiscard]] const std::string& Storage();
    void DrawStatus(float w, float h);
    [[nodiscard]] const GuiStyle& Field();
    [[nodiscard]] const GuiStyle& Wrap();
    void EnsureStyles();

    std::shared_ptr<OnlineSession> _session;
    std::unique_ptr<OnlineMapList> _maps;
    MenuNav _nav;
    std::unique_ptr<RankingScreen> _ranking;
    std::unique_ptr<ArchiveScreen> _archive;
    std::string _nickname;
    std::optional<std::string> _nicknameFor;
    /// Set once a profile seeded the nickname: a user id may be missing and still be a seeded user.
    bool _nicknameSeeded = false;
    std::shared_ptr<GuiStyle> _field;
    std::shared_ptr<GuiStyle> _wrap;
    float _fieldScale = 0.0f;
    std::optional<std::string> _header;
    std::optional<std::string> _storage;
    int _textLoc = -1;
    /// The status line drawn last, and what it was made from.
    std::string _statusLine;
    LocMessage _statusFrom;
    bool _statusBusy = false;
    int _statusLoc = -1;
    bool _visible = false;
};

}  // namespace tarvik
