/*
 * Starts combined weather effects by id and follows them through a small set of job slots. Play
 * fills a slot, frames age the job, and its Kind returns to None when it ends. Step counts what a
 * job has emitted so far: strikes for a thunderquake, embers for a firestorm. Waterspouts share a
 * single column object, and ColumnJob names the slot that owns it, or -1 when it is free.
 */
#include <gtest/gtest.h>

#include "client/world/fx/combo_fx.h"
#include "client/world/fx/line_fx.h"
#include "client/world/terrain/tank_view.h"
#include "host/render/renderers/renderer.h"
#include "shot_world.h"

namespace tarvik {
namespace {

class Combos : public test::ShotWorld {
protected:
    void SetUp() override {
        ShotWorld::SetUp();
        Combo = ComboFx::Of(World);
        ASSERT_NE(Combo, nullptr);
        Ground = World->Tank(1)->Transform().Position();
    }

    [[nodiscard]] float ColumnAlpha() const {
        auto* renderer = Combo->Column()->Get<MeshRenderer>();
        // The fallback of -1 makes an unset colour fail the alpha checks, where 0 could pass for a
        // faded column.
        return renderer->GetPropertyBlock().GetVector("_Color").value_or(glm::vec4(-1.0f)).w;
    }

    ComboFx* Combo = nullptr;
    glm::vec3 Ground{0.0f};
};

TEST_F(Combos, OnlyTheThreeCombinationsPlay) {
    EXPECT_TRUE(ComboFx::Has("wind_fire"));
    EXPECT_TRUE(ComboFx::Has("flood_tornado"));
    EXPECT_TRUE(ComboFx::Has("quake_lightning"));
    EXPECT_FALSE(ComboFx::Has("rain_flood"));
    EXPECT_FALSE(ComboFx::Has(""));
    Combo->Play("rain_flood", Ground, Hex());
    for (const auto& job : Combo->Jobs()) {
        EXPECT_EQ(job.Kind, ComboFx::Kind::None);
    }
    EXPECT_EQ(ComboFx::Of(nullptr), nullptr);
    EXPECT_EQ(ComboFx::Of(World), Combo);
}

TEST_F(Combos, AFifthCombinationTakesOverTheOldestJob) {
    Combo->Play(ComboFx::QuakeLightning, Ground, Hex());
    Frames(3);
    Combo->Play(ComboFx::WindFire, Ground, Hex());
    Frames(1);
    Combo->Play(ComboFx::WindFire, Ground, Hex());
    Combo->Play(ComboFx::WindFire, Ground, Hex());
    Frames(1);
    // The four slots are taken, with ages of 5, 2, 1 and 1 frames, so slot 0 gives way.
    Combo->Play(ComboFx::FloodTornado, Ground, Hex());
    EXPECT_EQ(Combo->Jobs()[0].Kind, ComboFx::Kind::Waterspout);
    EXPECT_FLOAT_EQ(Combo->Jobs()[0].Age, 0.0f);
    EXPECT_EQ(Combo->Jobs()[1].Kind, ComboFx::Kind::Firestorm);
}

TEST_F(Combos, AWaterspoutGrowsInAFractionOfASecondAndFadesAtTheEnd) {
    Combo->Play(ComboFx::FloodTornado, Ground, Hex());
    ASSERT_NE(Combo->Column(), nullptr);
    EXPECT_TRUE(Combo->Column()->ActiveSelf());
    Frames(18);  // 0.3 s
    EXPECT_NEAR(Combo->Column()->Transform().LocalScale().y, 5.0f * Hex(), 1e-3f * Hex());
    EXPECT_NEAR(ColumnAlpha(), 0.5f, 1e-5f);
    // The job lasts 1.7 s and fades over its last 0.45 s, so at 1.4 s the alpha is 0.5 * 0.3 /
    // 0.45, about 0.33.
    Frames(66);  // 1.4 s: 0.3 s before the end
    EXPECT_NEAR(ColumnAlpha(), 0.5f * (0.3f / 0.45f), 0.02f);
    Frames(20);
    EXPECT_FALSE(Combo->Column()->ActiveSelf());
    EXPECT_EQ(Combo->ColumnJob(), -1);
}

TEST_F(Combos, ASecondWaterspoutTakesTheColumnFromTheFirst) {
    Combo->Play(ComboFx::FloodTornado, Ground, Hex());
    Frames(30);
    Combo->Play(ComboFx::FloodTornado, Ground, Hex());
    EXPECT_EQ(Combo->ColumnJob(), 1);
    // The first job reaches 105 frames (1.75 s) and ends, the second only 75 (1.25 s); the end of
    // a job that lost the column must not hide it.
    Frames(75);  // the first job ends, the second runs on
    EXPECT_EQ(Combo->Jobs()[0].Kind, ComboFx::Kind::None);
    EXPECT_TRUE(Combo->Column()->ActiveSelf());
}

TEST_F(Combos, ThunderquakeStrikesAtMostFourTimesOneAFrame) {
    struct Case {
        float Step;
        int Strikes;
    };
    for (Case c : {Case{1.0f / 60.0f, 4}, Case{0.3f, 2}}) {
        SCOPED_TRACE(c.Step);
        Time::SetCaptureStep(c.Step);
        Combo->Play(ComboFx::QuakeLightning, Ground, Hex());
        const ComboFx::Job& job = Combo->Jobs()[0];
        int before = 0;
        int most = 0;
        while (job.Kind != ComboFx::Kind::None) {
            Frames(1);
            // Step is read only while the job runs; on the frame that ends it, the last known
            // count stands in.
            int done = job.Kind != ComboFx::Kind::None ? job.Step : most;
            EXPECT_LE(done - before, 1);
            before = done;
            most = std::max(most, done);
        }
        EXPECT_EQ(most, c.Strikes);
    }
}

TEST_F(Combos, AFirestormFeedsEmbersOnlyInItsFirstPart) {
    Combo->Play(ComboFx::WindFire, Ground, Hex());
    const ComboFx::Job& job = Combo->Jobs()[0];
    Frames(57);  // 0.95 s
    int fed = job.Step;
    // 55 embers a second for 0.95 s give about 52.
    EXPECT_NEAR(fed, 55 * 0.95, 2.0);
    Frames(12);
    EXPECT_EQ(job.Step, fed);
    EXPECT_EQ(job.Kind, ComboFx::Kind::Firestorm);
}

}  // namespace
}  // namespace tarvik
