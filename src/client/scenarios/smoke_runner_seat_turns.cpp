/*
 * Sets the current aim from an easy AI plan, or turns it to the nearest enemy when the plan is not
 * a shot, then clamps it to the weapon.
 */
#include "client/app/battle/battle_controller.h"
#include "client/app/hud/aim_state.h"
#include "client/match/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "core/ai/ai_profile.h"
#include "core/battle/resolver/local_battle.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/game_command.h"

namespace tarvik {

void SmokeRunner::Aim(std::string_view weaponId) {
    (void)weaponId;
    BattleController* c = Controller();
    if (c == nullptr) {
        return;
    }
    BattleSession& session = c->Session();
    std::unique_ptr<GameCommand> plan = session.Battle().PlanAi(AiProfile::Easy(), _aiSeed, -1);
    // Moves on with each call, so that repeated shots are planned from different seeds.
    ++_aiSeed;
    AimState& aim = c->CurrentAim();
    if (const auto* fire = dynamic_cast<const FireCommand*>(plan.get())) {
        aim.Yaw10 = fire->Yaw10;
        aim.Pitch10 = fire->Pitch10;
        aim.Power = fire->Power;
    } else {
        aim.FaceNearestEnemy(*c->State(), 0);
    }
    aim.ClampToWeapon(c->Rules());
}

}  // namespace tarvik
