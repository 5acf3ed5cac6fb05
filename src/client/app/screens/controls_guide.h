#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/ui/kit/menu_nav.h"
#include "host/gui/gui_style.h"
#include "host/gui/rect.h"

namespace tarvik {

class KeyBinding;

/// The modal list of every control, in a keyboard tab and a touch tab, paged in two columns when the rows do not
/// fit. The tab of the player's device comes first and is selected on opening. It opens by itself at a player's
/// first round unless they ticked "don't show again", and on demand. Also owns `PreferTouch`, the client-wide
/// choice between touch and keyboard wording. Main thread only.
class ControlsGuide {
public:
    /// Integer preference: 1 when the player chose not to see the guide automatically.
    static constexpr std::string_view HidePrefKey = "Tarvik.HideControlsGuide";
    /// Virtual units.
    static constexpr float MinRowHeight = 21.0f;

    ControlsGuide();

    /// True on a phone; elsewhere true when touch is supported and no mouse is present.
    [[nodiscard]] static bool PreferTouch();
    [[nodiscard]] static bool HiddenByPlayer();
    /// Stores the choice and saves the preferences at once.
    static void SetHiddenByPlayer(bool hidden);

    [[nodiscard]] bool Visible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }
    [[nodiscard]] int Page() const { return _page; }
    [[nodiscard]] int Pages() const { return _pages; }
    [[nodiscard]] bool TouchTab() const { return _touchTab; }
    [[nodiscard]] int Focus() const { return _nav.Focus(); }

    /// Opens on page 0 of the device's tab, the focus on the first tab.
    void Show();
    void ShowIfFirstTime();
    void Hide() { _visible = false; }
    void ShowTab(bool touch);
    /// The next page, wrapping to 0.
    void NextPage();
    /// Once a frame while visible.
    void HandleKeys();
    /// In every GUI pass; nothing while closed.
    void Draw();
    /// Where the display's notice goes while the guide shows, virtual units: across the top of the rows, below the
    /// header with the title, tabs and close button; none while closed.
    [[nodiscard]] std::optional<Rect> NoticeSlot() const { return _visible ? _noticeSlot : std::nullopt; }
    /// Whether a binding row is listed on the current tab.
    [[nodiscard]] bool Show(const KeyBinding& binding) const;

    /// The rows listed on the current tab.
    [[nodiscard]] int ListedRows() const;
    /// Cells of the rows last drawn whose text had to be cut to fit; 0 where every action and key reads whole.
    [[nodiscard]] int ShortenedCells() const { return _shortened; }
    /// Sets the page count for a row area `height` units high; a page beyond the count goes back to 0.
    void Paginate(float height);

private:
    void PreviousPage();
    void DrawRows(float x, float y, float w, float h);
    /// One cell fitted to its width and drawn; false where its text had to be cut.
    static bool DrawCell(const Rect& r, const std::string& text, const std::shared_ptr<const GuiStyle>& style);
    /// The width of a row's action cell in a column `columnW` wide: its share, or more where the action needs more
    /// and its keys leave the room.
    [[nodiscard]] static float LabelWidth(const std::string& label, const std::string& value,
                                          const std::shared_ptr<const GuiStyle>& valueStyle, float columnW);

    /// The texts of one listed row.
    struct Row {
        std::string Label;
        std::string Value;
    };
    /// The listed rows of the current tab, made again after a change of tab or language.
    const std::vector<Row>& Rows();

    MenuNav _nav;
    std::vector<Row> _rows;
    int _rowsVersion = -1;
    int _rowsTab = -1;
    bool _touchTab = false;
    int _shortened = 0;
    int _page = 0;
    int _pages = 1;
    bool _visible = false;
    // The place for the display's notice in the last pass that drew the guide.
    std::optional<Rect> _noticeSlot;
};

}  // namespace tarvik
