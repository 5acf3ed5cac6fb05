#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/battle/moves/move_option.h"
#include "core/hex/cell_key.h"
#include "core/hex/hex_layout.h"
#include "host/render/shading/color.h"
#include "host/scene/behaviour.h"

namespace tarvik {

class Mesh;
struct Ray;

/// The cells a tank can move to, shown in move mode as thin hex slabs coloured by fuel cost, and the picking of
/// those options under a screen ray. On the battle world's child "MoveHighlights".
class CellHighlighter final : public Behaviour {
public:
    /// A move that costs one fuel.
    static constexpr Color32 Cost1{80, 220, 255, 150};
    /// A move that costs more.
    static constexpr Color32 Cost2{255, 210, 80, 150};
    static constexpr Color32 Selected{255, 255, 255, 220};

    CellHighlighter();
    ~CellHighlighter() override;
    CellHighlighter(const CellHighlighter&) = delete;
    CellHighlighter& operator=(const CellHighlighter&) = delete;

    /// Shows a copy of the options, the selected destination (if any) in white, and rebuilds the slabs.
    void Show(const HexLayout& layout, std::span<const MoveOption> options, std::optional<CellKey> selected);
    /// Empties the options and the selection and clears the mesh.
    void Hide();
    [[nodiscard]] const std::vector<MoveOption>& Options() const { return _options; }

    /// The options in the column hit first by the ray (scene space), lowest layer first; empty when nothing is hit
    /// or nothing was shown.
    [[nodiscard]] std::vector<MoveOption> Pick(const Ray& ray) const;

    /// The slab mesh, "MoveHighlights".
    [[nodiscard]] const std::shared_ptr<Mesh>& HighlightMesh() const { return _mesh; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Rebuild();

    std::vector<MoveOption> _options;
    std::shared_ptr<Mesh> _mesh;
    std::optional<HexLayout> _layout;
    std::optional<CellKey> _selected;
};

}  // namespace tarvik
