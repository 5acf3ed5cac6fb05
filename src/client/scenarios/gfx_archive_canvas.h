#pragma once

#include <functional>
#include <memory>

#include "host/app/event.h"
#include "host/scene/behaviour.h"

namespace tarvik {

class ArchiveScreen;

/// Draws the archive screen, or a sheet of the archive's art, over the game's own interface while the archive
/// review runs. Main thread only.
class GfxArchiveCanvas final : public Behaviour {
public:
    /// Drawn over everything else: the game's interface paints first.
    static constexpr int GuiDepth = -100;

    /// The screen to draw; none draws the sheet instead.
    std::shared_ptr<ArchiveScreen> View;
    /// Drawn in every GUI pass while there is no screen.
    std::function<void()> Sheet;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void DrawGui();

    Subscription _gui;
};

}  // namespace tarvik
