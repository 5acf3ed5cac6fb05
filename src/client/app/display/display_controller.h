#pragma once

#include "host/scene/behaviour.h"

namespace tarvik {

class SceneObject;

/// Each frame on the application's persistent object: the full-screen toggle, the periodic check of the
/// automatic interface size, and on a desktop the centring after a change and the tracking of the window the
/// player resizes.
class DisplayController : public Behaviour {
public:
    /// How long a new window size must hold before it counts as the player's, in seconds.
    static constexpr double StableSeconds = 0.75;

    /// Initialises the display settings from the command line and adds the controller to the object.
    static DisplayController& Attach(SceneObject& host);
    /// Alt with Return or keypad Enter went down this frame.
    [[nodiscard]] static bool TogglePressed();
    /// Toggle presses seen, counted for the scenario runner.
    [[nodiscard]] static int TogglePresses();
    static void ResetTogglePresses();

protected:
    void Update() override;

private:
    void CenterStep();
    void TrackWindow();

    int _lastWidth = 0;
    int _lastHeight = 0;
    /// Real time of the last size change, -1 while none is pending.
    double _changedAt = -1.0;
    int _centerFrames = 0;
    double _autoCheckAt = 0.0;
};

}  // namespace tarvik
