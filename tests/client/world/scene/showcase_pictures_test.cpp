// The battle at its best and worst, through the battle camera at 1280x720, written into build/test-pictures/showcase/
// for a person to look at: clear weather, storm, fog, a flood, a wildfire, a tornado, a shell in flight and the
// explosion it makes.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "client/world/env/env_view.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/terrain_view.h"
#include "core/ai/ai_profile.h"
#include "core/contracts/game_command.h"
#include "core/env/local_weather/local_weather.h"
#include "core/env/state/env_state.h"
#include "core/terrain/fire_cell.h"
#include "core/terrain/fire_grid.h"
#include "core/terrain/overlay_grid.h"
#include "world_fixture.h"

namespace tarvik {
namespace {

constexpr int Width = 1280;
constexpr int Height = 720;

class ShowcasePictures : public test::WorldPictureTest {
protected:
    void SetUp() override {
        test::WorldTest::SetUp();
        SetUpPicture(Width, Height);
        Restart(Ruleset::CreateV13(), "cloud-fortress-wild-l", 3u, 8);
    }

    /// Shows the battle's own state changed by the edit, and lets the weather settle.
    template <typename Edit>
    void Show(Edit edit, float seconds = 1.5f) {
        _shown = Battle->State()->Clone();
        ASSERT_NE(_shown->Env, nullptr);
        edit(*_shown->Env);
        World->SnapEnvironment(*_shown, false);
        World->Env()->SnapTo(*_shown, false);
        Seconds(seconds);
    }

    /// The support of the tank nearest the middle of the island, in the middle of the picture.
    [[nodiscard]] CellKey Inmost() const {
        auto ring = [](const CellKey& k) { return std::max({std::abs(k.Q), std::abs(k.R), std::abs(k.Q + k.R)}); };
        const std::vector<TankState>& tanks = Battle->State()->Tanks;
        return std::min_element(
                   tanks.begin(), tanks.end(),
                   [&](const TankState& a, const TankState& b) { return ring(a.Support) < ring(b.Support); })
            ->Support;
    }

    /// The battle camera's gameplay framing on the column of the cell, as when a turn begins there.
    void CloseOn(const CellKey& cell) {
        Rig->FocusGameplay(WorldSpace::TopFace(*World->Terrain()->Layout(), cell), true, true);
        Seconds(0.5f);
    }

    /// Renders the main camera, saves the picture and returns its number of distinct colours.
    int Picture(const std::string& name) { return Snap("showcase", name); }

    /// The state the environment views show; they may point into it.
    std::shared_ptr<BattleState> _shown;
};

TEST_F(ShowcasePictures, TheWeatherOfTheIsland) {
    Seconds(1.5f);
    EXPECT_GT(Picture("clear"), 200);

    Show([](EnvState& env) {
        env.Sky = Sky::Storm;
        env.WetLevel = 3;
    });
    EXPECT_GT(Picture("storm"), 200);

    Show([](EnvState& env) {
        env.Sky = Sky::Fog;
        env.WetLevel = 1;
    });
    EXPECT_GT(Picture("fog"), 200);

    Show([](EnvState& env) {
        env.Sky = Sky::Downpour;
        env.WetLevel = 3;
        env.SeaLevel = (env.SeaBase == EnvState::NoSea ? 0 : env.SeaBase) + 2;
        env.SeaTarget = env.SeaLevel;
        env.FloodStage = 2;
        env.FloodMax = 2;
    });
    EXPECT_GT(Picture("flood"), 200);

    // A grass fire round the nearest tank, and every crown and bush in the nearer half of the island alight.
    Show(
        [this](EnvState& env) {
            env.Sky = Sky::HeatWave;
            const BattleState& now = *Battle->State();
            CellKey centre = Inmost();
            std::vector<std::pair<CellKey, FireKind>> burning;
            for (const auto& entry : now.Terrain.Cells()) {
                const CellKey& k = entry.Key;
                int dq = k.Q - centre.Q;
                int dr = k.R - centre.R;
                if (std::max({std::abs(dq), std::abs(dr), std::abs(dq + dr)}) <= 3 &&
                    !now.Terrain.IsSolid({k.Q, k.R, k.Layer + 1}) && (dq * 7 + dr * 3) % 3 != 0) {
                    burning.emplace_back(k, FireKind::Material);
                }
            }
            for (const auto& entry : env.Overlay.Cells()) {
                if ((entry.Cell.Kind == OverlayKind::Foliage || entry.Cell.Kind == OverlayKind::Bush) &&
                    entry.Key.R >= -1) {
                    burning.emplace_back(entry.Key, FireKind::Surface);
                }
            }
            for (const auto& [k, kind] : burning) {
                env.Fire.Set(k, FireCell(3, kind, 0));
            }
        },
        2.0f);
    EXPECT_GT(Picture("wildfire"), 200);
    CloseOn(Inmost());
    EXPECT_GT(Picture("wildfire-close"), 200);
    Rig->ShowOverview(true);

    Show([this](EnvState& env) {
        env.Sky = Sky::Windstorm;
        auto tornado = std::make_shared<LocalWeather>();
        tornado->Id = env.NextLocalId++;
        tornado->Kind = std::string(LocalWeatherKinds::Tornado);
        tornado->Center = Inmost();
        tornado->Radius = 2;
        tornado->PhasesLeft = 3;
        tornado->Dir = 1;
        env.Local.push_back(tornado);
    });
    EXPECT_GT(Picture("tornado"), 200);
    CloseOn(Inmost());
    EXPECT_GT(Picture("tornado-close"), 200);
    Rig->ShowOverview(true);
    World->SnapEnvironment(*Battle->State(), false);
    World->Env()->SnapTo(*Battle->State(), false);
}

TEST_F(ShowcasePictures, AShotAndItsExplosion) {
    Seconds(1.0f);
    for (int turn = 0; turn < 8; ++turn) {
        std::unique_ptr<GameCommand> command = Battle->PlanAi(AiProfile::Normal(), 5u + turn, -1);
        ASSERT_NE(command, nullptr);
        ResolveResult result = Battle->Submit(*command);
        ASSERT_TRUE(result.Accepted);
        World->Play(result, *command, nullptr);
        if (command->Type() != CommandType::Fire) {
            PlayOut();
            continue;
        }
        while (World->IsPlaying() && World->ReplayTick() < 25.0f) {
            Frames(1);
        }
        ASSERT_NE(World->ActiveShell(), nullptr);
        EXPECT_GT(Picture("shell-in-flight"), 200);
        while (World->IsPlaying() && World->ActiveShell() != nullptr) {
            Frames(1);
        }
        Frames(2);
        EXPECT_GT(Picture("explosion"), 200);
        // A tenth of a second on, the sparks have flown out and the smoke has begun to rise.
        Frames(6);
        EXPECT_GT(Picture("explosion-burst"), 200);
        return;
    }
    FAIL() << "no AI fired in eight turns";
}

}  // namespace
}  // namespace tarvik
