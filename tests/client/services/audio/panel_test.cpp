/*
 * Checks the sound panel's keys, its percentage texts, the placement of the corner button and the
 * pause the panel puts on a local battle. Key tests feed a synthetic keyboard to GameInput and let
 * the panel read it through HandleKeys, with results showing in the panel and in AudioPrefs.
 * Battle tests hand the panel a shared pointer and watch the session's pause flag, which the panel
 * may lift only if it set it.
 */
#include <set>

#include "audio_world_fixture.h"
#include "client/app/audio/sound_corner.h"
#include "client/app/audio/sound_corner_cases.h"
#include "client/app/audio/sound_panel.h"
#include "client/ui/input/game_input.h"

namespace tarvik::test {
namespace {

using AudioPrefs::Channel;

/// Keys that read down in the frame they are pressed; Shift may be held.
class PressedKeys final : public IKeyInput {
public:
    // A key pressed this frame also counts as held, as on a real keyboard.
    bool GetKey(Key key) override { return Held.contains(key) || Down.contains(key); }
    bool GetKeyDown(Key key) override { return Down.contains(key); }
    std::set<Key> Down;
    std::set<Key> Held;
};

class SoundPanelKeysTest : public AudioTest {
protected:
    void SetUp() override {
        AudioTest::SetUp();
        GameInput::SetSynthetic(&Keys);
    }
    void TearDown() override {
        // GameInput holds a pointer to Keys, so it is cleared while that member is still alive.
        GameInput::SetSynthetic(nullptr);
        AudioTest::TearDown();
    }
    void Press(Key key, bool shift = false) {
        Keys.Down = {key};
        // Shift is held but not newly pressed, so it acts as a modifier and not as a key press of
        // its own.
        Keys.Held = shift ? std::set<Key>{Key::LeftShift} : std::set<Key>{};
        Panel.HandleKeys(nullptr);
        Keys.Down.clear();
        Keys.Held.clear();
    }
    PressedKeys Keys;
    SoundPanel Panel;
};

TEST_F(SoundPanelKeysTest, F7MutesAnywhereAndShiftF7OpensAndCloses) {
    Press(Key::F7);
    EXPECT_TRUE(AudioPrefs::Muted());
    EXPECT_FALSE(Panel.Visible);
    Press(Key::F7);
    EXPECT_FALSE(AudioPrefs::Muted());
    Press(Key::F7, true);
    EXPECT_TRUE(Panel.Visible);
    // Shift+F7 works the panel and must not toggle mute as plain F7 does.
    EXPECT_FALSE(AudioPrefs::Muted());
    Press(Key::F7);
    EXPECT_TRUE(AudioPrefs::Muted());
    EXPECT_TRUE(Panel.Visible);
    Press(Key::F7, true);
    EXPECT_FALSE(Panel.Visible);
}

TEST_F(SoundPanelKeysTest, TheOpenPanelWalksItsRowsAndStepsTheVolume) {
    Press(Key::F10);  // closed: nothing
    EXPECT_FLOAT_EQ(AudioPrefs::Get(Channel::Master), 0.8f);
    Panel.Open(nullptr);
    Press(Key::F8);
    EXPECT_EQ(Panel.Row(), 1);
    // Two steps back from row 1 go to 0 and then wrap to 4, the last of five rows.
    Press(Key::F8, true);
    Press(Key::F8, true);
    EXPECT_EQ(Panel.Row(), 4);
    Press(Key::F9);
    // Row 4 is the Ui channel, and F9 lowers it by one step of 0.05.
    EXPECT_FLOAT_EQ(AudioPrefs::Get(Channel::Ui), 0.65f);
    Press(Key::F8);
    EXPECT_EQ(Panel.Row(), 0);
    AudioPrefs::Set(Channel::Master, 1.0f);
    // At either end of the range a further step leaves the volume where it is.
    Press(Key::F10);
    EXPECT_FLOAT_EQ(AudioPrefs::Get(Channel::Master), 1.0f);
    AudioPrefs::Set(Channel::Master, 0.0f);
    Press(Key::F9);
    EXPECT_FLOAT_EQ(AudioPrefs::Get(Channel::Master), 0.0f);
}

TEST(SoundPanelTextTest, PercentagesRoundToTheStepAndClamp) {
    // 0.42 / 0.05 = 8.4 rounds to 8 steps, 40%; 0.43 gives 8.6, so 9 steps and 45%.
    EXPECT_EQ(SoundPanel::Pct(0.42f), "40%");
    EXPECT_EQ(SoundPanel::Pct(0.43f), "45%");
    EXPECT_EQ(SoundPanel::Pct(1.3f), "100%");
    EXPECT_EQ(SoundPanel::Pct(-0.2f), "0%");
    // The index counts steps of five: 7 * 5 = 35.
    EXPECT_EQ(SoundPanel::Percents()[7], "35%");
}

TEST(SoundCornerTest, SlotsSitBesideBackButtonsAndInTheCorners) {
    // The button starts 8 units after the back button, 8 + 100 + 8 = 116, and is centred on its
    // height: 8 + (44 - 40) / 2 = 10.
    EXPECT_EQ(SoundCorner::After({8, 8, 100, 44}), (Rect{116, 10, 112, 40}));
    // The header begins 12 units past the button: 116 + 112 + 12 = 240.
    EXPECT_FLOAT_EQ(SoundCorner::HeaderLeft({8, 8, 100, 44}), 240.0f);
    EXPECT_EQ(SoundCorner::After({8, 8, 130, 44}), (Rect{146, 10, 112, 40}));
    EXPECT_FLOAT_EQ(SoundCorner::HeaderLeft({8, 8, 130, 44}), 270.0f);
    EXPECT_EQ(SoundCorner::Slot(CornerScreen::PausedBattle, 1600, 900), (Rect{8, 848, 112, 40}));
    EXPECT_EQ(SoundCorner::Slot(CornerScreen::Title, 1280, 720), (Rect{8, 8, 112, 40}));
    // A width of zero means that the screen has no corner button.
    EXPECT_EQ(SoundCorner::Slot(CornerScreen::None, 1280, 720).Width, 0.0f);
    EXPECT_EQ(SoundCorner::Slot(CornerScreen::Lobby, 1280, 720), (Rect{116, 10, 112, 40}));
    EXPECT_EQ(SoundCorner::Slot(CornerScreen::Room, 844, 390), (Rect{146, 10, 112, 40}));
    // The button ends at 8 + 112 = 120, clear of an area that starts at 140; the area below starts
    // at 8 and covers it, so no slot is left.
    EXPECT_EQ(SoundCorner::Free(CornerScreen::Title, 1280, 720, {140, 6, 620, 46}), (Rect{8, 8, 112, 40}));
    EXPECT_EQ(SoundCorner::Free(CornerScreen::Title, 1280, 720, {8, 6, 500, 46}).Width, 0.0f);
}

TEST(SoundCornerTest, TheCornerFitsEveryScreenSizeAndScale) {
    const std::vector<std::string> failures = SoundCornerCases::Run();
    // A failure prints the first failed case alone.
    EXPECT_TRUE(failures.empty()) << (failures.empty() ? "" : failures.front());
}

/// The panel over a local battle.
class SoundPanelBattleTest : public AudioWorldTest {
protected:
    void SetUp() override {
        AudioWorldTest::SetUp();
        Shared = std::shared_ptr<BattleController>(Controller.get(), [](BattleController*) {});
    }
    void TearDown() override {
        Shared.reset();
        AudioWorldTest::TearDown();
    }
    std::shared_ptr<BattleController> Shared;
    SoundPanel Panel;
};

TEST_F(SoundPanelBattleTest, OpeningPausesALocalBattleAndClosingResumesOnlyWhatItPaused) {
    Panel.Open(Shared);
    EXPECT_TRUE(Session->Paused);
    EXPECT_EQ(Panel.PausedBattle(), Shared);
    Panel.Close();
    EXPECT_FALSE(Session->Paused);
    EXPECT_EQ(Panel.PausedBattle(), nullptr);

    // The battle is already paused when the panel opens, so the panel has no pause of its own to
    // lift on closing.
    Controller->SetPaused(true);
    Panel.Open(Shared);
    Panel.Close();
    EXPECT_TRUE(Session->Paused);  // the player's own pause stays
    Controller->SetPaused(false);

    // A battle that went away while the panel was open is simply forgotten.
    Panel.Open(Shared);
    // Drops the last shared owner, so a weak reference held by the panel expires; the controller
    // itself lives on in the fixture.
    Shared.reset();
    Panel.Close();
    EXPECT_FALSE(Panel.Visible);
}

}  // namespace
}  // namespace tarvik::test
