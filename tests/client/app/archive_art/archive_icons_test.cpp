/*
 * Checks the icon textures, colours and initials that ArchiveIcons hands out for medals, disasters
 * and personas. Textures are made once and then shared, so the fixture clears them around each
 * test. Initials are derived from the persona's translated name and have to follow the language
 * set at the time of the call.
 */
#include <gtest/gtest.h>

#include "client/app/archive/art/archive_icons.h"
#include "client/support/loc_fixture.h"
#include "host/render/gpu/texture.h"

namespace tarvik {
namespace {

class ArchiveIconsTest : public test::LocTest {
protected:
    void SetUp() override {
        LocTest::SetUp();
        ArchiveIcons::ResetForTests();
    }
    void TearDown() override {
        ArchiveIcons::ResetForTests();
        LocTest::TearDown();
    }
};

TEST_F(ArchiveIconsTest, TexturesAreBakedOnceAtTheirSizes) {
    // Tiers outside 0 to 3 are clamped to the nearest end: -1 gives tier 0 and 7 gives tier 3.
    EXPECT_EQ(ArchiveIcons::Medal(-1), ArchiveIcons::Medal(0));
    EXPECT_EQ(ArchiveIcons::Medal(7), ArchiveIcons::Medal(3));
    EXPECT_NE(ArchiveIcons::Medal(1), ArchiveIcons::Medal(2));
    EXPECT_EQ(ArchiveIcons::Medal(2)->Width(), 64);
    EXPECT_EQ(ArchiveIcons::Disc()->Width(), 32);
    EXPECT_EQ(ArchiveIcons::Hex()->Width(), 64);
    EXPECT_EQ(ArchiveIcons::Lock()->Width(), 32);
    EXPECT_EQ(ArchiveIcons::Check()->Width(), 48);
    EXPECT_EQ(ArchiveIcons::Disaster("quake"), ArchiveIcons::Disaster("quake"));
    EXPECT_NE(ArchiveIcons::Disaster("quake"), ArchiveIcons::Disaster(""));
    EXPECT_EQ(ArchiveIcons::Disaster("")->Width(), 64);
    EXPECT_EQ(ArchiveIcons::IconKey("spark"), "icon_spark");
    // Equal addresses show that the key is stored after the first call and not built again.
    EXPECT_EQ(&ArchiveIcons::IconKey("spark"), &ArchiveIcons::IconKey("spark"));
    EXPECT_EQ(ArchiveIcons::PersonaColor("doc"), (Color{0.35f, 0.7f, 0.95f, 1}));
    // An unknown persona gets a neutral colour instead of an error.
    EXPECT_EQ(ArchiveIcons::PersonaColor("nobody"), (Color{0.6f, 0.68f, 0.78f, 1}));
}

TEST_F(ArchiveIconsTest, InitialsFollowTheNameAndTheLanguage) {
    // The first list holds the Korean texts and the second the English ones.
    UsePairs(
        {"archive.persona.guru", "구루 선생", "archive.persona.doc", "doc ock", "archive.persona.chef", "the  chef"},
        {"archive.persona.guru", "Grand Guru", "archive.persona.doc", "doc ock", "archive.persona.chef", "the  chef",
         "archive.persona.poet", "poet", "archive.persona.peanut", "élan vital", "archive.persona.captain", ""});
    Loc::SetLanguage(GameLanguage::En, false);
    EXPECT_EQ(ArchiveIcons::Initials("guru"), "<b>GG</b>");
    EXPECT_EQ(ArchiveIcons::Initials("doc"), "<b>DO</b>") << "lower-case words are upper-cased";
    EXPECT_EQ(ArchiveIcons::Initials("poet"), "<b>p</b>") << "one word keeps its letter as written";
    EXPECT_EQ(ArchiveIcons::Initials("chef"), "<b>t</b>") << "two spaces leave an empty second word";
    // The first letter takes two bytes in UTF-8, so it must be cut and upper-cased as a character,
    // not as a byte.
    EXPECT_EQ(ArchiveIcons::Initials("peanut"), "<b>ÉV</b>");
    EXPECT_EQ(ArchiveIcons::Initials("captain"), "<b>?</b>");
    // The same codes are asked again after the switch, so an answer remembered from English would
    // fail here.
    Loc::SetLanguage(GameLanguage::Ko, false);
    EXPECT_EQ(ArchiveIcons::Initials("guru"), "<b>구</b>") << "Hangul gives its first syllable";
    EXPECT_EQ(ArchiveIcons::Initials("doc"), "<b>DO</b>");
}

}  // namespace
}  // namespace tarvik
