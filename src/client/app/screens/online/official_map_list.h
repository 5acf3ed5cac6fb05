#pragma once

#include <cstddef>
#include <memory>

#include <glm/vec2.hpp>

#include "host/gui/rect.h"

namespace tarvik {

class IOnlineScreenHost;
class MenuNav;
class OnlineSession;
struct OfficialMap;

/// The right-hand panel of the online hub: the server's official maps with version, hash and size, whether each is
/// verified in the local map cache, buttons to download or re-check a map and to practise on a verified one, a
/// refresh button, and the button into the online lobby. Its buttons join the hub's focus ring in drawing order.
/// Virtual units. Main thread only.
class OnlineMapList {
public:
    /// Height of a row in the wide layout.
    static constexpr float RowHeight = 112.0f;
    /// Height of a row on short screens.
    static constexpr float CompactRowHeight = 144.0f;
    /// Screens lower than this take the compact layout.
    static constexpr float CompactBelow = 600.0f;

    OnlineMapList(IOnlineScreenHost& app, std::shared_ptr<OnlineSession> session);

    /// The whole panel over `a` (virtual units), its buttons in `nav`.
    void Draw(const Rect& a, MenuNav& nav);

    /// The title's hint as last drawn, GUI pixels (empty on a compact screen), and the Refresh button's rect.
    [[nodiscard]] const Rect& HintRect() const { return _hintRect; }
    [[nodiscard]] const Rect& RefreshRect() const { return _refreshRect; }

private:
    enum class RowAction : int { None, Download, Practice };
    struct RowPress {
        RowAction Action = RowAction::None;
        std::size_t Index = 0;
    };

    /// The title with the hint that the same hash means the same map (not on a compact screen), `w` wide; the top of
    /// the body under it, from the panel's top.
    float DrawHeading(float x, float y, float w, bool compact);
    void DrawBody(float x, float y, float bodyTop, float w, float h, MenuNav& nav);
    /// A row at its top y and width (UI units); what its buttons were pressed for.
    RowAction DrawRow(const OfficialMap& m, float y, float w, MenuNav& nav);
    RowAction DrawCompactRow(const OfficialMap& m, float y, float w, MenuNav& nav);
    /// The row's download and practice buttons, at pixel rectangles of the scroll area.
    RowAction DrawRowButtons(const OfficialMap& m, const Rect& download, const Rect& practice, bool fit, MenuNav& nav);
    /// Starts what a row's button was pressed for.
    void Act(OfficialMap m, RowAction action);

    IOnlineScreenHost& _app;
    std::shared_ptr<OnlineSession> _session;
    glm::vec2 _scroll{0.0f, 0.0f};
    /// The focus the last pass saw: only a move of the focus scrolls its row into view.
    int _keptFocus = -1;
    Rect _hintRect;
    Rect _refreshRect;
};

}  // namespace tarvik
