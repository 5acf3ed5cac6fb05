#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "client/app/hud/label_clearance.h"
#include "host/gui/gui_style.h"
#include "host/gui/rect.h"
#include "host/render/shading/color.h"

namespace tarvik {

class BattleController;
class BattleState;
class EnvState;

/// The weather and forecast panel in the top-left area (the sky and its forecast; the turns to the next world phase
/// with weather notes; the hazards telegraphed for that phase, cut to a character budget) and the labels over the
/// columns where those hazards will strike. Lines are rebuilt only when their inputs change. Virtual units.
/// Main thread only, inside the GUI pass.
class WeatherPanel {
public:
    static constexpr float PanelHeight = 92.0f;
    static constexpr int MaxItems = 3;
    /// Telegraph line budgets in 16-bit units, Korean and Latin.
    static constexpr int CharBudget = 40;
    static constexpr int CharBudgetLatin = 68;
    static constexpr int MaxLabels = 32;
    static constexpr Color ChipColor{0.0f, 0.0f, 0.0f, 0.82f};
    static constexpr Color LabelColor{1.0f, 0.62f, 0.3f, 1.0f};

    WeatherPanel();
    ~WeatherPanel();
    WeatherPanel(const WeatherPanel&) = delete;
    WeatherPanel& operator=(const WeatherPanel&) = delete;

    /// The panel at a virtual point. A sky or weather line that does not fit the width, even in a smaller font,
    /// wraps and the panel grows by the lines it adds (kept in the HUD model, so that what stands below moves down);
    /// nothing is cut.
    void Draw(BattleController& controller, float x, float y, float width);
    /// The height of the panel last drawn, virtual units: `PanelHeight`, or more where a line wrapped.
    [[nodiscard]] float Height() const { return _height; }
    /// Whether the sky line (0) or the weather line (1), as last drawn, is the whole line and has the room its
    /// text takes in its style.
    [[nodiscard]] bool LineWhole(int line) const;
    /// The labels over the hazards' columns. Each takes its own place where that is free, and otherwise the nearest
    /// free place that still stands over its column, off the tanks, their tags and what else the frame's battle
    /// labels keep off, and off the labels placed before it. Where that leaves some without a place, the widest
    /// choose first if more then find one. A label with no free place near is left out.
    void DrawWorldLabels(BattleController& controller);

    /// The labels placed in the last world-label pass, virtual units.
    [[nodiscard]] int PlacedLabels() const { return _labelCount; }
    /// The ink of each label drawn in the last world-label pass, in list order, virtual units: as wide as its text
    /// and as high as the text's line.
    [[nodiscard]] std::span<const Rect> DrawnInks() const { return {_drawn.data(), _drawnCount}; }
    /// The inks of the world labels of the latest repaint of this frame or the one before, of whichever panel drew
    /// them; empty when none was drawn since. The battle's moving labels, placed before them in a frame, keep off
    /// these.
    [[nodiscard]] static std::span<const Rect> RecentInks();

    /// Rebuilds the lines when the state, its version, the HUD revision, the environment or the language changed.
    void Rebuild(const BattleController& controller, const BattleState& state);
    /// The telegraph line for the pending items.
    [[nodiscard]] std::string Telegraphs(const EnvState& env, int turns, bool ended);
    /// The world label of a pending kind; none for kinds without one.
    [[nodiscard]] static std::optional<std::string> WorldLabel(std::string_view kind);
    /// A strike-zone label with its fire risk; cached per risk level.
    [[nodiscard]] const std::string& StrikeLabel(std::string_view label, int risk);
    [[nodiscard]] static std::string RiskName(int level);
    /// Places a label at a virtual point, moving it above earlier ones it would cover; returns its y.
    float PlaceLabel(glm::vec2 v);
    void ResetLabels() { _labelCount = 0; }

private:
    /// A world label of the pass: its text and style, its column's point, its y before stepping aside, its ink there,
    /// where the ink goes and whether it found a place.
    struct WorldLabelPlace {
        const std::string* Text = nullptr;
        std::shared_ptr<const GuiStyle> Style;
        float AnchorX = 0.0f;
        float Y = 0.0f;
        Rect Ink;
        Rect Placed;
        bool Shown = true;
    };
    /// Places the labels of the pass in list order, and where some find no place, tries the widest first too.
    void PlacePending(const LabelClearance::Area& canvas);
    /// Places the labels in `_order`, each off the first `fixedCount` boxes of `_keepOff` and the labels placed
    /// before it; returns how many found a place.
    size_t PlaceInOrder(const LabelClearance::Area& canvas, size_t fixedCount);
    void DrawLabel(const WorldLabelPlace& label);
    void AddKind(const EnvState& env, std::string_view kind, std::string_view suffix, std::string_view hintKey);
    void AddStrikes(const EnvState& env);
    void AppendLocals(const EnvState& env);
    [[nodiscard]] const GuiStyle& Wrap();
    static constexpr float Line1Height = 22.0f;
    static constexpr float FogBadgeWidth = 48.0f;
    static constexpr float Line2Height = 20.0f;
    /// The line fitted to a pixel width in the small style, a smaller copy of it, or wrapped over more lines;
    /// refitted when the line, the width or the skin changed.
    struct Fitted {
        std::string Source;
        float Width = -1.0f;
        float Scale = -1.0f;
        std::shared_ptr<const GuiStyle> Base;
        std::string Text;
        std::shared_ptr<const GuiStyle> Style;
        /// Virtual units: the line's own height, or that of its wrapped lines.
        float Height = 0.0f;
    };
    static void Fit(Fitted& fit, const std::string& line, float widthPx, float lineHeight);
    [[nodiscard]] const std::string* CachedWorldLabel(std::string_view kind);

    std::string _builder;
    std::vector<std::string> _items;
    std::string _line1;
    std::string _line2;
    std::string _line3;
    std::string _fogText;
    bool _hasTelegraph = false;
    bool _v3 = false;
    float _height = PanelHeight;

    std::weak_ptr<const BattleState> _keyState;
    bool _built = false;
    std::int64_t _keyVersion = -1;
    int _keyRevision = -1;
    long long _keyEnv = -1;
    int _keyLoc = -1;

    std::shared_ptr<const GuiStyle> _wrap;
    float _wrapScale = -1.0f;

    std::array<glm::vec2, MaxLabels> _labelAt{};
    int _labelCount = 0;
    // What the world labels keep off: the frame's fixed boxes, then the labels placed so far.
    std::vector<Rect> _keepOff;
    std::vector<Rect> _nearby;
    std::array<WorldLabelPlace, MaxLabels> _pending;
    std::array<size_t, MaxLabels> _order{};
    std::array<std::optional<Rect>, MaxLabels> _firstPlaced{};
    size_t _pendingCount = 0;
    std::array<Rect, MaxLabels> _drawn{};
    size_t _drawnCount = 0;
    std::array<std::string, 4> _strikeLabels;
    std::array<int, 4> _strikeLoc{-1, -1, -1, -1};
    std::array<std::string, 4> _strikeBase;
    Fitted _fit1;
    Fitted _fit2;
    std::array<std::string, 4> _worldLabels;
    int _worldLabelLoc = -1;
};

}  // namespace tarvik
