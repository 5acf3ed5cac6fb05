#include "client/app/battle/battle_controller.h"
#include "client/app/session/battle_session.h"
#include "client/scenarios/smoke_runner.h"
#include "client/ui/hud/aim_state.h"
#include "core/ai/ai_profile.h"
#include "core/battle/battle_state.h"
#include "core/battle/local_battle.h"
#include "core/contracts/game_command.h"

namespace tarvik {

Routine SmokeRunner::SeatZeroTurn() {
    while (!TimeUp()) {
        co_await WaitReplay();
        BattleController* c = Controller();
        if (c == nullptr) {
            co_return;
        }
        BattleSession& session = c->Session();
        if (session.IsOver()) {
            // An ended battle is played again, so a walk through a plan survives eliminations.
            c->Restart();
            session.AiSuspended = true;
            co_await Wait::NextFrame();
            continue;
        }
        if (c->CurrentSeat() != 0) {
            (void)session.Submit(PassCommand(c->CurrentSeat()));
            co_await Wait::NextFrame();
            continue;
        }
        if (c->CanAct()) {
            co_return;
        }
        co_await Wait::NextFrame();
    }
}

void SmokeRunner::Aim(std::string_view weaponId) {
    (void)weaponId;
    BattleController* c = Controller();
    if (c == nullptr) {
        return;
    }
    BattleSession& session = c->Session();
    std::unique_ptr<GameCommand> plan = session.Battle().PlanAi(AiProfile::Easy(), _aiSeed, -1);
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
