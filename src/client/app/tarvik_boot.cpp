/*
 * Adds the application to its own scene object unless the scene already holds one.
 */
#include "client/app/tarvik_boot.h"

#include "client/app/game_app.h"
#include "host/scene/scene.h"
#include "host/scene/scene_object.h"

namespace tarvik {

void TarvikBoot::Awake() {
    if (Scene::FindFirst<GameApp>(true) != nullptr) {
        return;
    }
    Object().Add<GameApp>();
}

}  // namespace tarvik
