#include "client/app/boot.h"

#include "client/app/game_app.h"
#include "client/match/maps/game_launch_options.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"

namespace tarvik {

void Boot::OnAfterSceneLoad() {
    if (GameLaunchOptions::SuppressAutoBoot() || Scene::FindFirst<GameApp>(true) != nullptr) {
        return;
    }
    // The one scene lives for the whole run, so the object survives every battle without further marking.
    Scene::Create(std::string(RootName)).Add<GameApp>();
}

}  // namespace tarvik
