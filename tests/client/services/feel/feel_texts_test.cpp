/*
 * Checks how feel texts are found by id: callout titles and subtitles, causes of a knockout, and
 * the names of settings, personas and quip lines. The fixture loads a small text table on top of
 * the base localisation fixture, and the tests compare the final strings. Several cases ask for
 * ids the table lacks, or for numbers out of range, to pin down the fallbacks.
 */
#include <gtest/gtest.h>

#include "client/services/feel/ai_personas.h"
#include "client/services/feel/callout_texts.h"
#include "client/services/feel/feel_settings.h"
#include "client/services/feel/quip_director.h"
#include "client/support/loc_fixture.h"

namespace tarvik {
namespace {

class FeelTextsTest : public test::LocTest {
protected:
    void SetUp() override {
        LocTest::SetUp();
        FeelSettings::ResetForTests();
        // Without a roster the personas follow their built-in order, which the persona checks
        // below count on.
        AiPersonas::SetRoster(nullptr);
        // A flat list in which each id is followed by its text, so an entry must be added or
        // removed as a pair. The views point at string literals, which outlive the table.
        std::initializer_list<std::string_view> pairs = {"ai.persona.doc",
                                                         "Doc",
                                                         "callout.fall_kill.sub",
                                                         "{name} sent {n} down",
                                                         "callout.fall_kill.title",
                                                         "Long drop",
                                                         "feel.intensity.high",
                                                         "High",
                                                         "feel.quips.ai_only",
                                                         "AI only",
                                                         "feel.quips.off",
                                                         "Off",
                                                         "kill.burn",
                                                         "Burnt",
                                                         "kill.default",
                                                         "Knocked out",
                                                         "kill.fell_out",
                                                         "Fell off",
                                                         "quip.plain.win.1",
                                                         "Told you."};
        UsePairs(pairs, pairs);
    }
    void TearDown() override {
        // The teardown runs in reverse order of the setup, with the base fixture last.
        FeelSettings::ResetForTests();
        LocTest::TearDown();
    }
};

TEST_F(FeelTextsTest, CalloutTitlesSubtitlesAndCauses) {
    EXPECT_EQ(CalloutTexts::Title(CalloutKind::FallKill, 3), "Long drop");
    // Both placeholders are filled: {name} with Mina and {n} with 3.
    EXPECT_EQ(CalloutTexts::Sub(CalloutKind::FallKill, 3, "Mina"), "Mina sent 3 down");
    // Kinds without an id of their own bring no title and show the bare name; so does the finale.
    EXPECT_EQ(CalloutTexts::Title(CalloutKind::DisasterCombo, 2), "");
    EXPECT_EQ(CalloutTexts::Sub(CalloutKind::DisasterCombo, 2, "Mina"), "Mina");
    // The finale returns the name as it is, so a {n} inside a player's name is not replaced by the
    // count.
    EXPECT_EQ(CalloutTexts::Sub(CalloutKind::Finale, 1, "{n} Mina"), "{n} Mina");
    // The first argument wins when it has a text of its own. "hp" has none, so the second decides,
    // and "standard", which has none either, ends at kill.default.
    EXPECT_EQ(CalloutTexts::Cause("fell_out", "burn"), "Fell off");
    EXPECT_EQ(CalloutTexts::Cause("hp", "burn"), "Burnt");
    EXPECT_EQ(CalloutTexts::Cause("hp", "standard"), "Knocked out");
}

TEST_F(FeelTextsTest, SettingPersonaAndLineNames) {
    FeelSettings::SetIntensity(2);
    EXPECT_EQ(FeelSettings::IntensityName(), "High");
    EXPECT_EQ(FeelSettings::QuipName(QuipMode::Off), "Off");
    // A mode outside the enum is named like AiOnly, matching how a bad stored value is read.
    EXPECT_EQ(FeelSettings::QuipName(static_cast<QuipMode>(9)), "AI only");
    EXPECT_EQ(AiPersonas::At(1).Name(), "Doc");
    // Eight personas wrap around, so 9 is again number 1. A negative index means no persona and
    // gives no name instead of wrapping.
    EXPECT_EQ(AiPersonas::TryName(9), "Doc");
    EXPECT_FALSE(AiPersonas::TryName(-1).has_value());
    EXPECT_EQ(QuipLines::Get(-1, QuipTrigger::Win, 4), "Told you.");
}

}  // namespace
}  // namespace tarvik
