/*
 * Drives StreamSystem through its rain, drying and current passes and checks the overlay cells and
 * events left behind. Run is handed ready-made runoff flows, while Dry and Current read streams
 * planted straight into the overlay. A stream cell keeps flow and direction packed in one number,
 * stored as its Hp. Each pass gets a fresh context, but the environment carries over within a
 * test, so a second scenario resets the overlay itself.
 */
#include "core/env/water/stream_system.h"

#include <vector>

#include "core/contracts/effect_kinds.h"
#include "core/rules/weather_v3_rules.h"
#include "water_fixture.h"

namespace tarvik {
namespace {

class StreamTest : public WaterTest {
protected:
    void SetUp() override {
        WaterTest::SetUp();
        // The base SetUp replaces rules, so the weather rules must be attached after it; V3
        // dereferences them unchecked.
        UseWeatherV3();
    }
    WeatherV3Rules& V3() { return *rules->Environment->V3; }
    void Stream(const CellKey& k, int32_t flow, int32_t dir) {
        Env().Overlay.Set(k, OverlayCell(OverlayKind::Stream, StreamSystem::Encode(flow, dir), 0));
    }
};

TEST_F(StreamTest, TheCodePacksDirectionAndClampedFlow) {
    struct Case {
        int32_t Flow;
        int32_t Dir;
        int32_t Code;
    };
    // A code is flow * 8 plus three direction bits: 20 * 8 + 2 = 162. Flow is held to 0..4095, so
    // 5000 with -1 gives 32760 + 6; -2 and -7 both become 7.
    for (const Case c : {Case{20, 2, 162}, Case{5000, -1, 32766}, Case{-3, -2, 7}, Case{0, 5, 5}, Case{1, -7, 15}}) {
        EXPECT_EQ(StreamSystem::Encode(c.Flow, c.Dir), c.Code);
    }
    EXPECT_EQ(StreamSystem::Dir(162), 2);
    EXPECT_EQ(StreamSystem::Flow(162), 20);
}

TEST_F(StreamTest, StrongSinksGetOneUnitEachUpToTheTierCap) {
    Env().Sky = Sky::Downpour;
    std::vector<RunoffSystem::ColumnFlow> flows;
    // Five sinks of flow 8 and one of 7 compete for four pours. Equal flows are served in cell
    // order, so q = 2 gets nothing.
    for (int32_t q = -2; q <= 2; ++q) {
        flows.push_back({{q, 0, 0}, 8, RunoffSystem::Sink});
    }
    flows.push_back({{0, 2, 0}, 7, RunoffSystem::Sink});
    StreamSystem::Run(Context(), flows, 30);
    EXPECT_EQ(WaterCells(), (std::vector<CellKey>{{-2, 0, 1}, {-1, 0, 1}, {0, 0, 1}, {1, 0, 1}}));
    EXPECT_EQ(OfKind(EffectKinds::WaterPoured).size(), 4U);
    EXPECT_TRUE(Sorted(OverlayKind::Stream).empty());
}

TEST_F(StreamTest, HeavyRainFormsStreamsByFlowAndLightRainOnlyOverErodedChannels) {
    Env().Sky = Sky::Downpour;
    // Flow 7 falls short while 8 and 9 form streams. OverEdge packs as direction 7, hence Hp 8 * 8
    // + 7 = 71.
    const std::vector<RunoffSystem::ColumnFlow> heavy{
        {{0, 0, 0}, 8, RunoffSystem::OverEdge}, {{1, 0, 0}, 7, 3}, {{2, 0, 0}, 9, 1}};
    StreamSystem::Run(Context(), heavy, 30);
    EXPECT_EQ(Sorted(OverlayKind::Stream), (std::vector<CellKey>{{0, 0, 1}, {2, 0, 1}}));
    EXPECT_EQ(Env().Overlay.TryGet({0, 0, 1})->Hp, 71);
    const auto formed = OfKind(EffectKinds::StreamFormed);
    ASSERT_EQ(formed.size(), 2U);
    EXPECT_EQ(formed[0]->Cell, CellKey(2, 0, 1));  // strongest first
    EXPECT_EQ(formed[0]->Amount, 9);
    EXPECT_EQ(formed[0]->Detail, "1");
    EXPECT_EQ(formed[1]->Detail, "7");

    Env().Overlay = OverlayGrid();
    Env().Sky = Sky::Rain;
    // In plain rain erosion decides: 16 lets a flow of only 2 form a stream, while 15 or none
    // refuses a flow of 20.
    Env().Erosion[EnvState::ColumnKey(0, 1)] = 16;
    Env().Erosion[EnvState::ColumnKey(1, 1)] = 15;
    const std::vector<RunoffSystem::ColumnFlow> light{{{0, 1, 0}, 2, 4}, {{1, 1, 0}, 20, 4}, {{0, 0, 0}, 20, 3}};
    StreamSystem::Run(Context(), light, 30);
    EXPECT_EQ(Sorted(OverlayKind::Stream), (std::vector<CellKey>{{0, 1, 1}}));
}

TEST_F(StreamTest, OnceNoNewStreamMayFormExistingOnesAreStillRefreshed) {
    Env().Sky = Sky::Storm;
    V3().NewStreamsPerPhase = {1};
    // Starts as code 64 and is rewritten to 10 * 8 + 2 = 82, although the one new stream goes to
    // flow 12. The water cell has the strongest flow, yet stays water and does not use up that
    // place.
    Stream({1, 0, 1}, 8, 0);
    Env().Overlay.Set({-1, 0, 1}, OverlayCell::WaterUnit());
    const std::vector<RunoffSystem::ColumnFlow> flows{
        {{0, 0, 0}, 12, 3}, {{1, 0, 0}, 10, 2}, {{2, 0, 0}, 9, 3}, {{-1, 0, 0}, 20, 0}};
    StreamSystem::Run(Context(), flows, 30);
    EXPECT_EQ(Sorted(OverlayKind::Stream), (std::vector<CellKey>{{0, 0, 1}, {1, 0, 1}}));
    EXPECT_EQ(Env().Overlay.TryGet({1, 0, 1})->Hp, StreamSystem::Encode(10, 2));
    EXPECT_TRUE(Env().Overlay.IsWater({-1, 0, 1}));
    EXPECT_EQ(OfKind(EffectKinds::StreamFormed).size(), 1U);
}

TEST_F(StreamTest, AfterTheRainTheHighestStreamsDryAtTheTierRateAndUnsupportedOnesAtOnce) {
    Env().Sky = Sky::Clear;
    // Column q carries q + 3 rocks with a stream on top, from layer 1 at q = -3 to layer 7 at q =
    // 3. Six of these seven dry, highest first, after the unsupported one.
    for (int32_t q = -3; q <= 3; ++q) {
        for (int32_t layer = 1; layer <= q + 3; ++layer) {
            Put({q, 1, layer}, "rock");
        }
        Stream({q, 1, q + 4}, 8, 0);
    }
    Stream({0, -2, 5}, 8, 0);  // its ground is gone
    Cloud(3, -3, 0);
    Stream({3, -3, 1}, 8, 0);  // rained on
    StreamSystem::Dry(Context(), 30);
    EXPECT_EQ(Sorted(OverlayKind::Stream), (std::vector<CellKey>{{-3, 1, 1}, {3, -3, 1}}));
    const auto dried = OfKind(EffectKinds::StreamDried);
    ASSERT_EQ(dried.size(), 7U);
    EXPECT_EQ(dried[0]->Cell, CellKey(0, -2, 5));
    EXPECT_EQ(dried[1]->Cell, CellKey(3, 1, 7));
}

TEST_F(StreamTest, StrongCurrentsUnderHeavyRainSlideTanksDownstream) {
    struct Case {
        tarvik::Sky Sky;
        int32_t Flow;
        int32_t Dir;
        bool Slides;
    };
    // Direction 0 moves the support one step up in q. A flow of 11, plain rain, or direction -1
    // even at flow 40 leaves the tank in place.
    const std::vector<Case> cases{{Sky::Downpour, 12, 0, true},
                                  {Sky::Downpour, 11, 0, false},
                                  {Sky::Rain, 12, 0, false},
                                  {Sky::Storm, 40, -1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Flow * 10 + c.Dir);
        state->Tanks[0].Support = {-3, 0, 0};
        Env().Overlay = OverlayGrid();
        Env().Sky = c.Sky;
        Stream({-3, 0, 1}, c.Flow, c.Dir);
        EXPECT_EQ(StreamSystem::Current(Context(), 30), c.Slides ? 1 : 0);
        EXPECT_EQ(state->Tanks[0].Support, c.Slides ? CellKey(-2, 0, 0) : CellKey(-3, 0, 0));
    }
    // A landing more than one layer down stops the slide.
    state->Tanks[0].Support = {-3, 0, 2};
    for (int32_t layer = 1; layer <= 2; ++layer) {
        Put({-3, 0, layer}, "rock");
    }
    Env().Overlay = OverlayGrid();
    Env().Sky = Sky::Downpour;
    Stream({-3, 0, 3}, 12, 0);
    EXPECT_EQ(StreamSystem::Current(Context(), 30), 0);
}

}  // namespace
}  // namespace tarvik
