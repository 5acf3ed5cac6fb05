#pragma once

#include <memory>

#include "host/render/shading/color.h"
#include "host/scene/behaviour.h"
#include "host/scene/ref.h"

namespace tarvik {

class BattleState;
class HexLayout;
class HexMarkBuilder;
class Mesh;
class TerrainView;
struct Ruleset;

/// Flat marks on the column tops that tell the player about the ground: mud (a dark film, some cells with a puddle),
/// the forecast's slide and gully risks (a brown ring with an arrow downhill, a dashed blue ring), and where each
/// exposed fire will spread with the wind (orange arrows). On the child "GroundMarks" of the second-generation
/// weather root; rebuilt on every full resynchronisation and unchanged in between.
class GroundMarksView final : public Behaviour {
public:
    static constexpr Color32 MudTint{62, 44, 26, 110};
    static constexpr Color32 Puddle{96, 128, 150, 120};
    static constexpr Color32 SlideColor{122, 74, 34, 245};
    static constexpr Color32 GullyColor{40, 130, 255, 255};
    static constexpr Color32 SpreadColor{255, 96, 40, 235};
    /// At most this many fire spread arrows.
    static constexpr int MaxSpreadArrows = 48;

    GroundMarksView();
    ~GroundMarksView() override;

    /// Stores the terrain view; the first time makes the meshes "Mud" and "Risks" ("_Pulse" 4 on the risks).
    void Init(TerrainView* terrain);
    /// Rebuilds mud, risk and spread marks from the state; rules may be none (no mud then). Does nothing without
    /// meshes, terrain view or layout.
    void SnapTo(const BattleState& s, const Ruleset* rules);

    [[nodiscard]] int MudCells() const { return _mudCells; }
    [[nodiscard]] int RiskMarks() const { return _riskMarks; }
    [[nodiscard]] int SpreadArrows() const { return _spreadArrows; }
    [[nodiscard]] const std::shared_ptr<tarvik::Mesh>& MudMesh() const { return _mud; }
    [[nodiscard]] const std::shared_ptr<tarvik::Mesh>& RiskMesh() const { return _risk; }

protected:
    void OnDestroy() override;

private:
    void BuildMud(const BattleState& s, const Ruleset* rules);
    void BuildRisks(const BattleState& s);
    void BuildSpread(const BattleState& s, const HexLayout& layout, float r);

    std::unique_ptr<HexMarkBuilder> _builder;
    std::shared_ptr<tarvik::Mesh> _mud;
    std::shared_ptr<tarvik::Mesh> _risk;
    Ref<Behaviour> _terrain;
    int _mudCells = 0;
    int _riskMarks = 0;
    int _spreadArrows = 0;
};

}  // namespace tarvik
