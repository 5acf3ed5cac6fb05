// Renders what the applier makes of a few events on its small island, from the battle camera, into
// build/test-pictures/playback/ for a person to look at: a quake, a lightning strike on a tank, and a burning,
// flooded corner.
#include <filesystem>
#include <fstream>
#include <set>

#include "applier_fixture.h"
#include "core/contracts/action_changes.h"
#include "host/app/frame.h"
#include "host/app/time.h"
#include "host/math/random.h"
#include "host/render/gpu/render_texture.h"
#include "host/render/gpu/texture.h"
#include "host/render/images/png.h"
#include "host/render/shading/light.h"

namespace tarvik::test {
namespace {

constexpr int Width = 960;
constexpr int Height = 540;

class ApplierPictures : public ApplierTest {
protected:
    void SetUp() override {
        ApplierTest::SetUp();
        Random::Seed(5);
        SceneObject& sun = Scene::Create("Sun");
        sun.Transform().SetLocalEulerAngles({52.0f, -35.0f, 0.0f});
        sun.Add<Light>().Color = {1.0f, 0.96f, 0.88f, 1.0f};
        _target = std::make_shared<RenderTexture>(Width, Height);
        MainCamera->Target = _target;
        Time::SetCaptureStep(1.0f / 60.0f);
        Rig->FocusGameplay(WorldSpace::TopFace(State->Layout(), {0, 0, 2}), true, true);
        Frames(30);
        // Close enough that the effects, not the sky, fill the picture.
        Rig->Zoom(0.5f);
        Frames(90);
    }
    void TearDown() override {
        Time::SetCaptureStep(std::nullopt);
        MainCamera->Target = nullptr;
        ApplierTest::TearDown();
    }

    /// Renders and saves; the number of distinct colours.
    int Picture(const std::string& name) {
        MainCamera->Render();
        Texture picture(Width, Height);
        RenderTexture::SetActive(_target.get());
        picture.ReadPixels(0, 0, Width, Height, 0, 0);
        RenderTexture::SetActive(nullptr);
        std::vector<Color32> pixels(picture.Pixels().begin(), picture.Pixels().end());
        std::filesystem::create_directories("build/test-pictures/playback");
        const std::vector<std::uint8_t> bytes = Png::Encode(Width, Height, pixels);
        std::ofstream("build/test-pictures/playback/" + name + ".png", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        std::set<std::uint32_t> colours;
        for (Color32 p : pixels) {
            colours.insert(static_cast<std::uint32_t>(p.R) << 16 | static_cast<std::uint32_t>(p.G) << 8 | p.B);
        }
        return static_cast<int>(colours.size());
    }

    std::shared_ptr<RenderTexture> _target;
};

TEST_F(ApplierPictures, Quake) {
    Applier->Apply(Ev("QuakeStruck", -1, CellKey(0, 0, 2), std::nullopt, 2, "quake"));
    Frames(8);
    EXPECT_GT(Picture("quake"), 200);
}

TEST_F(ApplierPictures, LightningOnATank) {
    Applier->Apply(Ev("LightningStruck", 1, CellKey(1, 0, 2)));
    Applier->Apply(Ev("StatusApplied", 1, std::nullopt, std::nullopt, 2, "electrified"));
    Applier->Apply(Ev("TankDamaged", 1, std::nullopt, std::nullopt, 14, "lightning"));
    // A tenth of a second in: the bolt still stands, the rings and sparks have spread.
    Frames(6);
    EXPECT_GT(Picture("lightning"), 200);
}

TEST_F(ApplierPictures, BurningAndFloodedCorner) {
    // The pour brings the action's water into the view.
    auto action = std::make_shared<ActionResolved>();
    for (const CellKey cell : {CellKey(1, -1, 3), CellKey(2, -1, 3), CellKey(1, -2, 3)}) {
        OverlayChange water;
        water.Cell = cell;
        water.Kind = "water";
        water.Hp = 3;
        action->ChangedOverlays.push_back(water);
    }
    Applier->Reset(action, {});
    Applier->Apply(Ev("FireIgnited", 0, CellKey(-1, 1, 3), std::nullopt, 3, "surface"));
    Applier->Apply(Ev("FireIgnited", 0, CellKey(0, 1, 3), std::nullopt, 3, ""));
    Applier->Apply(Ev("WaterPoured", -1, CellKey(1, -1, 3), std::nullopt, 8));
    Applier->Apply(Ev("CellTransformed", -1, CellKey(0, -1, 2), std::nullopt, 0, "turf>ash"));
    Applier->Apply(Ev("FoliageDestroyed", -1, CellKey(-1, -1, 3)));
    Frames(20);
    EXPECT_GT(Picture("burning_and_flooded"), 200);
}

}  // namespace
}  // namespace tarvik::test
