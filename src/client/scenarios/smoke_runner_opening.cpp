/*
 * Checks the title's opening on two objects: the intro running on the title screen, which must end
 * by itself, and a separate one that is skipped at once. The title's intro must still be running
 * when the routine starts, or the first check fails.
 */
#include <memory>

#include "client/app/screens/title_opening.h"
#include "client/app/screens/title_screen.h"
#include "client/scenarios/smoke_runner.h"
#include "host/app/time.h"
#include "host/render/gpu/texture.h"
#include "host/render/images/image_file.h"
#include "host/system/resources.h"

namespace tarvik {

namespace {

// Real seconds the title's own intro may still take once the check of a separate intro is done.
constexpr double IntroDeadlineSeconds = 7.0;

bool ArtworkLoads() {
    std::optional<std::vector<std::uint8_t>> bytes = Resources::ReadBytes(TitleOpening::ArtResource);
    // Decoding as well as reading makes a damaged picture fail like a missing one.
    return bytes.has_value() && ImageFile::Decode(*bytes) != nullptr;
}

}  // namespace

Routine SmokeRunner::OpeningScenario() {
    GameApp* app = App();
    TitleScreen* title = app != nullptr ? app->Title() : nullptr;
    Check(title != nullptr && title->IntroActive(), "opening appears before the title menu");
    Check(ArtworkLoads(), "opening artwork is included in the player");
    co_await Shot("opening-animated");

    TitleIntro separate(false);
    Check(separate.Active(), "opening begins active");
    separate.Skip();
    Check(!separate.Active(), "opening can be skipped");

    const double start = Time::RealSinceStartup();
    while (true) {
        app = App();
        title = app != nullptr ? app->Title() : nullptr;
        // Leaves on a lost title or a timeout too; the check after the loop tells these from
        // success, as it needs a title whose intro has ended.
        if (title == nullptr || !title->IntroActive() || Time::RealSinceStartup() - start >= IntroDeadlineSeconds) {
            break;
        }
        co_await Wait::NextFrame();
    }
    app = App();
    title = app != nullptr ? app->Title() : nullptr;
    Check(title != nullptr && !title->IntroActive(), "opening advances to the title menu automatically");
    co_await Shot("opening-title-menu");
}

}  // namespace tarvik
