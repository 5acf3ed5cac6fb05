/*
 * Draws the online hub's map panel from scratch in each pass: the heading, a scrolling list with
 * one row per map in the session, and the buttons around it. Map data, sign-in and busy state are
 * read from the shared session, so a pass shows what the session holds at that moment; the panel
 * itself keeps just the scroll offset, the last focus seen and two rectangles for its getters. The
 * row functions report a press as a RowAction and start nothing. DrawBody carries out that action
 * once the scroll view is closed, and Draw handles Refresh and the lobby button after the last
 * control is drawn. The order in which buttons are drawn is their order in the focus ring, and
 * DrawBody's row arithmetic depends on it.
 */
#include "client/app/screens/online/official_map_list.h"

#include <algorithm>

#include "client/app/screens/online/i_online_screen_host.h"
#include "client/app/screens/online/online_screen.h"
#include "client/services/online/downloaded_map.h"
#include "client/services/online/official_map.h"
#include "client/services/online/online_session.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/literal_text.h"
#include "client/ui/kit/menu_nav.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/text_wrap.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/gui/gui.h"

namespace tarvik {

namespace {

constexpr Color SeparatorColor{1.0f, 1.0f, 1.0f, 0.12f};
constexpr float BodyTop = 54.0f;
// Room between the title and its hint, and the top of the hint's lines where it goes under the title.
constexpr float HintGap = 12.0f;
constexpr float HintBelowTop = 40.0f;
/// Room under the list for the lobby button.
constexpr float LobbyRoom = 64.0f;
constexpr float RefreshWidth = 130.0f;
/// Pixels a row leaves at the right for the scroll bar.
constexpr float RowInsetPx = 24.0f;

// A button of the focus ring that takes input only while `enabled`.
bool NavButton(MenuNav& nav, const Rect& r, std::string_view label, const GuiStyle& style, bool enabled) {
    // The button goes through nav.Button even when it is disabled, so the sequence of buttons in
    // the ring does not depend on what is enabled. The previous GUI state is put back afterwards,
    // and the result is masked as well: a press reported for a disabled button, or under a
    // disabled parent, counts as no press.
    const bool was = Gui::Enabled();
    Gui::SetEnabled(was && enabled);
    const bool pressed = nav.Button(r, label, style);
    Gui::SetEnabled(was);
    return pressed && enabled && was;
}

// A one-line label shrunk, then cut, to fit its width.
// A rectangle at UI offsets from a row's top, in the scroll area's pixels.
Rect Row(float top, float rx, float ry, float rw, float rh) {
    // Everything is scaled to pixels together: at scale 2, a row at top 112 with ry 54 gives y =
    // (112 + 54) * 2 = 332.
    const float s = UiSkin::Scale();
    return Rect{rx * s, (top + ry) * s, rw * s, rh * s};
}

}  // namespace

// The host is held by reference and must outlive the panel; the session is shared and kept alive
// by it.
OnlineMapList::OnlineMapList(IOnlineScreenHost& app, std::shared_ptr<OnlineSession> session)
    : _app(app), _session(std::move(session)) {}

void OnlineMapList::Draw(const Rect& a, MenuNav& nav) {
    const UiStyles& styles = UiSkin::Styles();
    const bool compact = UiSkin::Height() < CompactBelow;
    const bool signedIn = _session->SignedIn();
    Gui::Box(UiSkin::R(a.X, a.Y, a.Width, a.Height), {}, *styles.Panel);
    const float x = a.X + 12.0f;
    const float w = a.Width - 24.0f;
    // The heading gives up the Refresh button's width and 10 units of gap: a panel 600 wide has w
    // = 576 and a heading of 436.
    const float bodyTop = DrawHeading(x, a.Y, w - RefreshWidth - 10.0f, compact);
    _refreshRect = UiSkin::R(x + w - RefreshWidth, a.Y + 6.0f, RefreshWidth, 40.0f);
    // Refresh needs a signed-in session with no operation running. The lobby button below asks
    // just for the sign-in, so it stays usable while the session is busy.
    const bool refresh =
        NavButton(nav, _refreshRect, Loc::T("online.refresh"), *styles.Button, signedIn && !_session->Busy);
    DrawBody(x, a.Y, bodyTop, w, a.Height, nav);
    // The button starts 56 units above the panel's bottom while the list stops LobbyRoom (64)
    // above it, which leaves 8 units between them.
    const Rect lobbyRect = UiSkin::R(x, a.Y + a.Height - 56.0f, w, 46.0f);
    TextFit::StylePtr fitted;
    const std::string lobby =
        TextFit::Fit(styles.Big, Loc::T(compact ? "online.lobby" : "ui.b.maps.lobby"), lobbyRect.Width, fitted);
    const bool enter = NavButton(nav, lobbyRect, lobby, *fitted, signedIn);
    // The refresh waits until here because DrawBody reads the session's maps by reference during
    // the pass.
    if (refresh) {
        _session->RefreshMaps();
    }
    if (enter) {
        _app.OpenOnlineLobby(true);
    }
}

// Works in two units: titleRect, gap, room and the measured text widths are pixels, while the
// arguments and the returned body top are UI units.
float OnlineMapList::DrawHeading(float x, float y, float w, bool compact) {
    const UiStyles& styles = UiSkin::Styles();
    const std::string title = "<b>" + Loc::T("online.official_maps") + "</b>";
    const Rect titleRect = UiSkin::R(x, y + 10.0f, w, 30.0f);
    TextFit::Label(titleRect, title, styles.Label);
    // Cleared first so that the compact layout, which returns without a hint, does not leave an
    // old rectangle for HintRect().
    _hintRect = {};
    if (compact) {
        return BodyTop;
    }
    // The hint follows the title on its line where it fits there, and otherwise takes the lines under it, which
    // moves the list down: it never runs under the Refresh button.
    const std::string hint = Loc::T("ui.b.maps.compare_hint");
    const float titleWidth =
        std::min(titleRect.Width, TextFit::Style(styles.Label, title, titleRect.Width)->CalcSize(title).x);
    const float gap = UiSkin::Scale() * HintGap;
    // What is left of the title line for the hint. At scale 1, a line of 436 with a title of 200
    // leaves 436 - 200 - 12 = 224. It can be zero or negative when the title fills the line, so
    // the style is asked for at least 1 pixel and the test below checks room itself.
    const float room = titleRect.Width - titleWidth - gap;
    const TextFit::StylePtr beside = TextFit::Style(styles.Small, hint, std::max(room, 1.0f));
    if (room > 0.0f && beside->CalcSize(hint).x <= room) {
        _hintRect = {titleRect.X + titleWidth + gap, titleRect.Y, room, titleRect.Height};
        GuiText::Label(_hintRect, hint, *beside);
        return BodyTop;
    }
    // A rectangle of no height, made to learn the wrapping width in pixels. The measured height is
    // divided by the scale because UiSkin::V takes UI units.
    const Rect below = UiSkin::V(x, y + HintBelowTop, w, 0.0f);
    const float height = styles.SmallWrap->CalcHeight(hint, below.Width) / UiSkin::Scale();
    _hintRect = UiSkin::V(x, y + HintBelowTop, w, height);
    TextWrap::Label(_hintRect, hint, *styles.SmallWrap);
    // A hint 30 units high puts the body at 40 + 30 + 12 = 82; BodyTop stays the minimum for a
    // very low one.
    return std::max(BodyTop, HintBelowTop + height + HintGap);
}

void OnlineMapList::DrawBody(float x, float y, float bodyTop, float w, float h, MenuNav& nav) {
    const UiStyles& styles = UiSkin::Styles();
    // With nothing to list, a single line says why, and no row buttons join the ring. The scroll
    // offset and the kept focus stay as they were.
    if (!_session->SignedIn() || _session->Maps.empty()) {
        TextFit::Label(UiSkin::R(x, y + bodyTop, w, 30.0f),
                       Loc::T(_session->SignedIn() ? "ui.b.maps.none" : "ui.b.maps.sign_in_first"), styles.Small);
        return;
    }
    const bool compact = UiSkin::Height() < CompactBelow;
    const float s = UiSkin::Scale();
    const float r = compact ? CompactRowHeight : RowHeight;
    const Rect view = UiSkin::R(x, y + bodyTop, w, h - bodyTop - LobbyRoom);
    const std::vector<OfficialMap>& maps = _session->Maps;
    // The row height here must be the one used for each row's top below and for the focus scroll,
    // or the content height and the rows drift apart.
    const float contentHeight = r * static_cast<float>(maps.size()) * s;
    _scroll.y = Gui::BeginScrollView(view, _scroll.y, contentHeight);
    // The inset is in pixels and is taken off before going back to UI units: a view 1152 pixels
    // wide at scale 2 gives (1152 - 24) / 2 = 564.
    const float rowWidth = (view.Width - RowInsetPx) / s;
    // Focus and the ring index of the first row button are both read before the rows are drawn, so
    // they describe the same state of the ring.
    const int focusBefore = nav.Focus();
    const int firstButton = nav.NextIndex();
    // A press acts after the list is drawn: an operation it starts may replace the list.
    RowPress press;
    for (std::size_t i = 0; i < maps.size(); ++i) {
        const float top = static_cast<float>(i) * r;
        const RowAction action =
            compact ? DrawCompactRow(maps[i], top, rowWidth, nav) : DrawRow(maps[i], top, rowWidth, nav);
        // The first press in list order is kept; a second one in the same pass is dropped.
        if (action != RowAction::None && press.Action == RowAction::None) {
            press = {action, i};
        }
    }
    Gui::EndScrollView();
    // Keyboard focus on a row out of view scrolls it in, so the framed button is always seen.
    const int row = (focusBefore - firstButton) / 2;
    if (nav.ShowFocus() && focusBefore >= firstButton && row < static_cast<int>(maps.size()) &&
        focusBefore != _keptFocus) {
        const float rowTop = static_cast<float>(row) * r * s;
        const float rowBottom = rowTop + r * s;
        // Scrolls by the least that shows the whole row. At scale 1 with a view 300 high and no
        // offset, wide row 3 spans 336 to 448, so the offset becomes 448 - 300 = 148. The new
        // offset is used by the next pass.
        if (rowTop < _scroll.y) {
            _scroll.y = rowTop;
        } else if (rowBottom > _scroll.y + view.Height) {
            _scroll.y = rowBottom - view.Height;
        }
    }
    // Stored on every pass that draws the list, so a player can scroll away from the focused row
    // without being pulled back.
    _keptFocus = focusBefore;
    if (press.Action != RowAction::None) {
        Act(maps[press.Index], press.Action);
    }
}

// Takes the map by value: the caller passes an element of the session's list, and the copy stays
// valid if starting a download replaces that list.
void OnlineMapList::Act(OfficialMap m, RowAction action) {
    if (action == RowAction::Download) {
        _session->Download(std::move(m));
        return;
    }
    // The local copy is looked up again at the time of the action; if there is none, nothing
    // starts.
    const std::shared_ptr<const DownloadedMap> local = _session->DownloadFor(m);
    if (local != nullptr) {
        _app.StartPracticeOnMap(local->Map, local->Label());
    }
}

OnlineMapList::RowAction OnlineMapList::DrawRow(const OfficialMap& m, float y, float w, MenuNav& nav) {
    const UiStyles& styles = UiSkin::Styles();
    const std::shared_ptr<const DownloadedMap> local = _session->DownloadFor(m);
    TextFit::Label(Row(y, 0, 2, w, 30),
                   "<b>" + LiteralText::Of(m.Title) + "</b>  <size=" + std::to_string(UiSkin::Px(15.0f)) + ">" +
                       LiteralText::Of(m.Slug) + "</size>",
                   styles.Label);
    TextFit::Label(Row(y, 0, 32, w, 24),
                   "v" + std::to_string(m.VersionNo) + " · sha256 " + LiteralText::Of(m.ShortHash()) + " · " +
                       std::to_string(m.SizeBytes) + " B",
                   styles.Small);
    std::string state;
    if (local != nullptr) {
        state = "<color=#7CFC7C>" + Loc::T("online.verified") + "</color> " +
                Loc::T(local->FromCache ? "ui.b.maps.from_cache" : "ui.b.maps.from_download") + " core " +
                LiteralText::Of(OnlineScreen::Short(local->CoreHash));
    } else {
        state = "<color=#aaaaaa>" + Loc::T("ui.b.maps.not_downloaded") + "</color>";
    }
    // The state shares its row with the buttons: it keeps clear of them.
    TextFit::Label(Row(y, 0, 56, std::max(0.0f, std::min(w / 2.0f, w - 368.0f)), 24), state, styles.Small);
    const RowAction action = DrawRowButtons(m, Row(y, w - 360, 54, 170, 48), Row(y, w - 180, 54, 180, 48), false, nav);
    Gui::DrawTexture(Row(y, 0, 108, w, 1), *UiSkin::Tex(SeparatorColor));
    return action;
}

// The narrow layout gives the state a full line and moves the buttons under it, which is why its
// rows are higher. The buttons end at 132 and the separator lies at 140 of 144.
OnlineMapList::RowAction OnlineMapList::DrawCompactRow(const OfficialMap& m, float y, float w, MenuNav& nav) {
    const UiStyles& styles = UiSkin::Styles();
    const std::shared_ptr<const DownloadedMap> local = _session->DownloadFor(m);
    TextFit::Label(Row(y, 0, 2, w, 30), LiteralText::Of(m.Title), styles.Label);
    TextFit::Label(Row(y, 0, 32, w, 24), "v" + std::to_string(m.VersionNo) + " / " + LiteralText::Of(m.ShortHash()),
                   styles.Small);
    TextFit::Label(Row(y, 0, 56, w, 24), Loc::T(local != nullptr ? "online.verified" : "ui.b.maps.not_downloaded"),
                   styles.Small);
    // Two equal halves with 8 units between them: w = 408 gives buttons of 200, at 0 and 208.
    const float b = (w - 8.0f) / 2.0f;
    const RowAction action = DrawRowButtons(m, Row(y, 0, 84, b, 48), Row(y, b + 8, 84, b, 48), true, nav);
    Gui::DrawTexture(Row(y, 0, 140, w, 1), *UiSkin::Tex(SeparatorColor));
    return action;
}

OnlineMapList::RowAction OnlineMapList::DrawRowButtons(const OfficialMap& m, const Rect& download, const Rect& practice,
                                                       bool fit, MenuNav& nav) {
    const UiStyles& styles = UiSkin::Styles();
    const std::shared_ptr<const DownloadedMap> local = _session->DownloadFor(m);
    // One running operation disables both buttons in all rows, since Busy belongs to the session
    // and not to a map.
    const bool idle = !_session->Busy;
    TextFit::StylePtr downloadStyle = styles.Button;
    TextFit::StylePtr practiceStyle = styles.Button;
    std::string downloadText = Loc::T(local != nullptr ? "ui.b.maps.recheck" : "online.download");
    std::string practiceText = Loc::T("online.practice_map");
    // Just the compact row asks for fitting, as its button width follows the screen; the wide
    // row's buttons have fixed widths and use the plain style.
    if (fit) {
        downloadText = TextFit::Fit(styles.Button, downloadText, download.Width, downloadStyle);
        practiceText = TextFit::Fit(styles.Button, practiceText, practice.Width, practiceStyle);
    }
    // Download is drawn before practice in both layouts, and both calls are made for each row.
    // DrawBody's halving of the focus index relies on exactly these two.
    const bool fetch = NavButton(nav, download, downloadText, *downloadStyle, idle);
    const bool play = NavButton(nav, practice, practiceText, *practiceStyle, idle && local != nullptr);
    if (fetch) {
        return RowAction::Download;
    }
    return play && local != nullptr ? RowAction::Practice : RowAction::None;
}

}  // namespace tarvik
