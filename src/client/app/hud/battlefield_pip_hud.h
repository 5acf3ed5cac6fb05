#pragma once

#include <string>

#include "host/gui/rect.h"

namespace tarvik {

class BattleController;
class BattlefieldPip;

/// The collapsible overview panel in the HUD's bottom-left corner: the world's top-down picture of the island with a
/// dot on every visible tank. It sits below the left control column while the seat can act and shrinks or vanishes
/// on short screens. Virtual units. Main thread only.
class BattlefieldPipHud {
public:
    static constexpr float Left = 8.0f;
    static constexpr float Width = 206.0f;
    static constexpr float Header = 44.0f;
    static constexpr float BottomMargin = 8.0f;
    static constexpr float MaxImageHeight = 132.0f;

    explicit BattlefieldPipHud(BattleController& battle);

    [[nodiscard]] Rect Bounds() const;
    [[nodiscard]] float Top() const;
    /// 106 while the seat cannot act or the world plays back, else below the left control column.
    [[nodiscard]] float MinTop() const;
    [[nodiscard]] float ImageHeight() const;
    [[nodiscard]] float PanelHeight() const;
    [[nodiscard]] bool Open() const { return _open; }
    void SetOpen(bool open) { _open = open; }

    void Draw();
    /// The tank dots over the fitted image (GUI pixels).
    void DrawTanks(BattlefieldPip& pip, const Rect& image);

private:
    BattleController& _battle;
    bool _open = true;
    std::string _title;
    int _titleVersion = -1;
};

}  // namespace tarvik
