#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include <glm/vec3.hpp>

namespace tarvik {

class BattleController;
class CameraRig;
struct Rect;

/// The camera of a running battle framed around the HUD: view insets by the HUD's bands and corner panels, the
/// screen shift, the island outline of the overview and the focus of each turn. One for each controller, which
/// outlives it; main thread only.
class BattleFraming {
public:
    /// UI units of the top band during an AI turn (100 otherwise), the room for name tags, and the bottom band in
    /// move and target modes (130 when aiming).
    static constexpr float TopBandUnits = 120.0f;
    static constexpr float TagAllowanceUnits = 12.0f;
    static constexpr float BottomBandUnits = 165.0f;

    explicit BattleFraming(BattleController& controller);

    /// Once a frame: the view insets, corner panels and screen shift; the view is refitted when the UI scale changes.
    void UpdateCameraFrame();
    /// Frames the start of a turn: the overview stays on for a seat that this device doesn't command, otherwise the
    /// camera goes to the seat's tank.
    void FrameTurn(int seat, bool commandsSeat, bool instant);
    /// Leaves the overview for the active tank, looking along the aim on a human turn.
    void CenterOnActive();
    void ToggleOverview();

    [[nodiscard]] bool InOverview() const { return _overview; }
    /// Island outline points of the overview framing.
    [[nodiscard]] const std::vector<glm::vec3>& IslandPoints() const { return _islandPoints; }

private:
    /// The control column and the seat list, with the card beside the view under it when one is given.
    void UpdateCornerPanels(CameraRig& rig, bool canAct, const Rect* card);
    /// Hands the island outline to the rig and the picture-in-picture when the grid has changed.
    void RefreshMapFrame();

    BattleController& _controller;
    bool _overview = false;
    float _frameScale = -1.0f;
    /// Whether the last frame framed the island below a card over the top of the battle.
    bool _underCard = false;
    std::vector<glm::vec3> _islandPoints;
    // The grid is known by its serial, not its address, which a new grid may reuse.
    std::uint64_t _islandGridSerial = 0;
    bool _islandGridKnown = false;
    int _islandRevision = std::numeric_limits<int>::min();
};

}  // namespace tarvik
