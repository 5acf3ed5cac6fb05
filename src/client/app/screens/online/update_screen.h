#pragma once

#include <string>
#include <string_view>

#include "client/ui/kit/menu_nav.h"

namespace tarvik {

class ApkDownload;
class UpdateController;
class UpdateFlow;

/// The modal update screen, drawn instead of everything else while the controller is blocking: title, this build
/// and the release, a text for the stage, the progress bar or the release notes, and the buttons that drive the
/// flow, all reachable from the keyboard. Virtual units. Main thread.
class UpdateScreen {
public:
    explicit UpdateScreen(UpdateController& controller);

    /// The focus ring's keys; Cancel dismisses what may be dismissed.
    void HandleKeys();
    void Draw();

    [[nodiscard]] static std::string Versions(UpdateFlow& f);
    [[nodiscard]] static std::string Body(UpdateFlow& f);
    /// At most `max` characters, "…" after a cut.
    [[nodiscard]] static std::string Clip(std::string_view s, int max);
    void DrawButtons(UpdateFlow& f, float x, float y, float w);
    [[nodiscard]] static std::string MainLabel(UpdateFlow& f);
    [[nodiscard]] static std::string Progress(const ApkDownload* d);

private:
    UpdateController& _c;
    MenuNav _nav;
};

}  // namespace tarvik
