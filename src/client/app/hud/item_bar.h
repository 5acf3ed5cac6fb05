#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/gui/rect.h"
#include "host/render/shading/color.h"

namespace tarvik {

class BattleController;
class GpuTexture;

/// The held items of the current seat's tank as a grid of square tiles in the left control column: icon, count, the
/// slot number while the item-key window is open and a passive marker. A press uses the item (or confirms the pending
/// confirm-only one); the hovered or pending item's name and description show below. Virtual units. Main thread only.
class ItemBar {
public:
    static constexpr float Tile = 54.0f;
    static constexpr float RowStep = 56.0f;
    static constexpr float Strip = 17.0f;
    static constexpr int PerRow = 4;
    static constexpr Color PassiveColor{0.49f, 1.0f, 0.6f, 0.9f};
    /// The details box: its width, and the least it is narrowed to beside the mode's panel.
    static constexpr float DetailsWidth = 300.0f;
    static constexpr float MinDetailsWidth = 160.0f;

    explicit ItemBar(BattleController& controller);

    /// 0 without a current tank, else the held items' rows of four.
    [[nodiscard]] static int RowCount(const BattleController& controller);
    [[nodiscard]] int Rows() const;
    /// The id of held item number `slot` (from 1) in catalogue order; none past the held ones or below 1.
    [[nodiscard]] std::optional<std::string> ItemAt(int slot) const;
    /// The grid with its top-left at (x, y); `armed` shows the slot numbers.
    void Draw(float x, float y, bool armed);
    /// The details box as last drawn, GUI pixels; empty when none was drawn in the last repaint.
    [[nodiscard]] const Rect& DetailsBox() const { return _detailsBox; }
    /// The localised passive marker in its colour; rebuilt after a language change.
    [[nodiscard]] static const std::string& PassiveText();

private:
    /// The skin's dark badge fill (a lookup in the skin's colour cache).
    [[nodiscard]] static std::shared_ptr<GpuTexture> BadgeTex();
    void DrawDetails(float x, float y);
    /// The details box's height at a width, virtual units: the name and the whole wrapped description, at least 64.
    [[nodiscard]] float DetailsHeight(float width);
    /// The localised name of catalogue entry i, kept until the language or the catalogue changes.
    [[nodiscard]] const std::string& NameAt(size_t i, std::string_view id);

    BattleController& _c;
    std::string _hoverId;
    std::string _detailFor;
    int _detailLoc = -1;
    std::string _detailName;
    std::string _detailText;
    Rect _detailsBox;
    // The details heights measured at the full and at the narrowed width, and what they were measured for.
    struct Measure {
        float Width = -1.0f;
        float Height = 0.0f;
    };
    std::string _measuredFor;
    int _measuredLoc = -1;
    std::uint64_t _measuredSkin = 0;
    std::array<Measure, 2> _measured{};
    std::vector<std::string> _names;
    std::vector<std::string> _namesFor;
    int _namesLoc = -1;
};

}  // namespace tarvik
