#pragma once

#include <cstdint>
#include <limits>
#include <span>
#include <vector>

#include <glm/vec3.hpp>

#include "host/gui/rect.h"

namespace tarvik {

class BattleController;
class CameraRig;
class TankView;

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

    /// What the player must see of a tank, virtual units: its body, its tag where it stands when nothing is in its
    /// way (over the tank's anchor), and the turn marker over that tag on the tank whose turn it is (an empty rect on
    /// the others). Measured against a tag's own place, not where it stepped aside to, so that a panel that keeps off
    /// these holds still while the tags give way to it.
    struct TankRoom {
        Rect Body;
        Rect Tag;
        Rect Marker;
    };
    /// The room of a tank in view now; false for one that is hidden, inactive or behind the camera.
    static bool RoomOf(BattleController& controller, const TankView& view, TankRoom& room);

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
    /// A panel laid over the view, virtual units, and whether only the acting tank is kept out from under it.
    struct Cover {
        Rect Box;
        bool ActingOnly = false;
    };

    /// The control column and the seat list, with the card beside the view under it when one is given.
    void UpdateCornerPanels(CameraRig& rig, bool canAct, const Rect* card);
    /// The screen shift that moves the picture down until the tanks, their tags and the turn marker clear the panels
    /// laid over the view (the tutorial's card, the display's notice; the note that the computer takes aim for the
    /// acting tank alone), or `shift` where they do already; never so far that the acting tank sinks under
    /// `bottomLimit` (virtual units).
    float KeepClearOfCovers(const CameraRig& rig, float shift, std::span<const Cover> covers, float bottomLimit);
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
