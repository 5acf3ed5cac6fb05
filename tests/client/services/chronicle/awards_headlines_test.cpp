/*
 * Tests the texts shown after a round or set: who wins which award, what the headline says and
 * which Korean particle follows a name. The awards and headlines are worked out from per-seat
 * statistics filled in by hand. The catalogue must agree entry by entry with the shared award
 * rules, because the picker relies on its order. Most expected texts go through the same
 * translation table as the code, so those checks are about which line is chosen and with what
 * values.
 */
#include <gtest/gtest.h>

#include "client/services/archive/award_catalog.h"
#include "client/services/archive/award_picker.h"
#include "client/services/archive/chronicle_data.h"
#include "client/services/archive/headline_writer.h"
#include "client/services/archive/josa.h"
#include "client/support/loc_fixture.h"
#include "core/battle/state/battle_state.h"
#include "core/contracts/match_result.h"

namespace tarvik {
namespace {

// Fixes the language to English, as some tests compare with literal English text.
class AwardsTest : public test::LocTest {
protected:
    void SetUp() override {
        LocTest::SetUp();
        Loc::SetLanguage(GameLanguage::En, false);
    }
};

// Finds an award by its id, or gives -1. Callers cast the result to an unsigned index without a
// check, so the id has to exist.
int IndexOf(std::string_view id) {
    const std::vector<AwardDef>& all = AwardCatalog::All();
    for (size_t i = 0; i < all.size(); ++i) {
        if (all[i].Id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

TEST_F(AwardsTest, CatalogFollowsTheRulesOrderAndValues) {
    const std::vector<AwardDef>& all = AwardCatalog::All();
    // Has to hold before the loop, which uses one index for the catalogue and the rules.
    ASSERT_EQ(all.size(), AwardRules::Codes.size());
    SeatStats s;
    s.Alive = true;
    s.SelfDamage = 10;
    s.SelfOuts = 1;
    s.ShotsFired = 2;
    for (size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].Id, AwardRules::Codes[i]);
        EXPECT_EQ(all[i].Min, AwardRules::Mins[i]);
        EXPECT_EQ(all[i].Value(s), AwardRules::ValueOf(static_cast<int32_t>(i), AwardPicker::ToAwardStats(&s)));
    }
    const AwardDef& self = all[static_cast<size_t>(IndexOf("self"))];
    // One self-out weighs 40 here on top of the 10 damage. The line still reports the plain 10,
    // not the weighted 50.
    EXPECT_EQ(self.Value(s), 50);
    EXPECT_EQ(self.Line(s, 50), Loc::F("award.self.line_out", 10));
    const AwardDef& survivor = all[static_cast<size_t>(IndexOf("survivor"))];
    // The closer the escape, the higher the value: 26 minus the health left, so 25 gives 1 and 1
    // gives 25. No health, or a dead seat, gives 0.
    for (auto [hp, alive, value] : {std::tuple{25, true, 1}, {1, true, 25}, {0, true, 0}, {10, false, 0}}) {
        s.FinalHp = hp;
        s.Alive = alive;
        EXPECT_EQ(survivor.Value(s), value) << hp;
    }
    EXPECT_EQ(all[static_cast<size_t>(IndexOf("near"))].Line(s, 2), "Survived 2 near misses");
    EXPECT_EQ(AwardCatalog::IndexOf(nullptr), -1);
}

TEST_F(AwardsTest, PickerSkipsTheMvpFirstAndFallsBackToIt) {
    ChronicleData d(3);
    // Without any statistics there is no MVP and no award.
    EXPECT_EQ(AwardPicker::Mvp(&d), -1);
    std::vector<AwardResult> awards;
    AwardPicker::Pick(&d, -1, awards);
    EXPECT_TRUE(awards.empty());

    // Seat 0 is the MVP and leads the fall kills; seat 1 only fired twice without damage (a pacifist).
    d.Seats[0].KillsFell = 2;
    d.Seats[0].Kills = 2;
    d.Seats[0].DamageDealt = 80;
    d.Seats[0].ShotsFired = 3;
    d.Seats[1].ShotsFired = 2;
    const int mvp = AwardPicker::Mvp(&d);
    ASSERT_EQ(mvp, 0);
    AwardPicker::Pick(&d, mvp, awards);
    ASSERT_EQ(awards.size(), 3u);
    // The pacifist comes first although the MVP leads in several awards, because the first pass
    // leaves the MVP out.
    EXPECT_EQ(awards[0].Def->Id, "pacifist");
    EXPECT_EQ(awards[0].Seat, 1);
    // The second pass gives the MVP what nobody else could win, in table order.
    EXPECT_EQ(awards[1].Def->Id, "fall_kills");
    EXPECT_EQ(awards[1].Seat, 0);
    EXPECT_EQ(awards[1].Line, Loc::F("award.fall_kills.line", 2));
    EXPECT_EQ(awards[2].Def->Id, "damage");

    int32_t value = -1;
    EXPECT_EQ(AwardPicker::Leader(&d, &AwardCatalog::All()[0], value), 0);
    EXPECT_EQ(value, 2);
    AwardDef stranger = AwardCatalog::All()[0];
    // The copy has the same contents but is not an entry of the catalogue, so it has no leader.
    // The value is reset to 0 rather than left at 2.
    EXPECT_EQ(AwardPicker::Leader(&d, &stranger, value), -1);
    EXPECT_EQ(value, 0);
}

TEST_F(AwardsTest, KoreanParticles) {
    Loc::SetLanguage(GameLanguage::Ko, false);
    // Final says whether the word ends in a consonant when read in Korean, which decides the
    // particle. Digits count as spoken: 1 is il and 7 is chil, both with a final, while 2 is i.
    // Trailing punctuation is skipped, so Tom! is judged by its m, and a word with nothing left
    // has no final.
    const struct {
        const char* Word;
        bool Final;
    } cases[] = {{"차", false},  {"탱크", false}, {"달", true},   {"P2", false},   {"P1", true},
                 {"AI 7", true}, {"Tom!", true},  {"Ann.", true}, {"Zed)", false}, {")", false},
                 {"", false},    {"Bob", true},   {"Kay", false}, {"K", true}};
    for (const auto& c : cases) {
        EXPECT_EQ(Josa::HasFinal(c.Word), c.Final) << c.Word;
    }
    EXPECT_EQ(Josa::IGa("차"), "차가");
    EXPECT_EQ(Josa::EulReul("차"), "차를");
    EXPECT_EQ(Josa::IGa("P1"), "P1이");
    EXPECT_EQ(Josa::EunNeun("달"), "달은");
    EXPECT_EQ(Josa::GwaWa("P2"), "P2와");
    Loc::SetLanguage(GameLanguage::En, false);
    // Outside Korean the name comes back without a particle.
    EXPECT_EQ(Josa::IGa("P1"), "P1");
}

TEST_F(AwardsTest, RoundHeadlineRules) {
    const std::vector<std::string> names = {"Ann", "Bo", "Cy", "Di"};
    ChronicleData d(4);
    BattleState final;
    auto result = std::make_shared<MatchResult>();
    result->WinnerSeat = 2;
    final.Result = result;
    // The last argument picks the wording: 0 gives the variant ending in .0, and 1 below gives
    // another.
    EXPECT_EQ(HeadlineWriter::Round(d, &final, names, 0), HeadlineWriter::Ab("headline.ffa_win.0", "Cy", ""));
    // Without a final state there is no winner to name, so it counts as a draw.
    EXPECT_EQ(HeadlineWriter::Round(d, nullptr, names, 1), Loc::T("headline.draw.1"));

    d.NatureKills = 2;
    // Two kills by nature outrank the win of seat 2.
    EXPECT_EQ(HeadlineWriter::Round(d, &final, names, 0), "The sky takes 2 tanks");
    EXPECT_EQ(HeadlineWriter::Round(d, &final, names, 1), Loc::T("headline.sky_wins_alt"));

    // Two fall kills of seat 3 by seat 1, one after a push: the push-off headline beats the sky.
    d.Seats[1].KillsFell = 2;
    d.KillsOf[1][3] = 2;
    d.PushFalls = 1;
    // The first index of KillsOf is the killer and the second the victim, so Bo pushed Di.
    EXPECT_EQ(HeadlineWriter::Round(d, &final, names, 0), HeadlineWriter::Ab("headline.push_off.0", "Bo", "Di"));

    Loc::SetLanguage(GameLanguage::Ko, false);
    // In Korean each name already carries its particle when it is put into the headline.
    EXPECT_EQ(HeadlineWriter::Round(d, &final, names, 1), HeadlineWriter::Ab("headline.push_off.1", "Bo가", "Di를"));
}

TEST_F(AwardsTest, GrudgeAndSetHeadline) {
    const std::vector<std::string> names = {"Ann", "Bo", "Cy"};
    ChronicleData d(3);
    // With no kills and no damage between seats there is no grudge to report.
    EXPECT_FALSE(HeadlineWriter::Grudge(d, names).has_value());
    d.KillsOf[2][0] = 1;
    EXPECT_EQ(HeadlineWriter::Grudge(d, names), Loc::F("award.ui.nemesis", "Cy", "Ann", Loc::T("award.ui.nemesis_ko")));
    // Equal scores keep the lower victim.
    d.Damage[0][1] = 100;
    EXPECT_EQ(HeadlineWriter::Grudge(d, names), Loc::F("award.ui.nemesis", "Cy", "Ann", Loc::T("award.ui.nemesis_ko")));
    // One kill weighs as much as 100 damage. At 100 the two pairs were equal; one more point hands
    // the grudge to Ann, and the line then speaks of damage instead of a knockout.
    d.Damage[0][1] = 101;
    EXPECT_EQ(HeadlineWriter::Grudge(d, names),
              Loc::F("award.ui.nemesis", "Ann", "Bo", Loc::F("award.ui.nemesis_damage", 101)));

    d.Seats[1].DamageDealt = 240;
    d.Seats[1].Kills = 3;
    EXPECT_EQ(HeadlineWriter::Set(d, 1, names), "Bo wins the series: 240 damage, 3 kills");
    // A winner of -1 means the series was drawn.
    EXPECT_EQ(HeadlineWriter::Set(d, -1, names), Loc::T("headline.series_draw"));
    EXPECT_EQ(HeadlineWriter::Name(names, -1), Loc::T("award.ui.the_sky"));
    // A seat beyond the list is named by its number counted from 1, so seat 5 becomes P6.
    EXPECT_EQ(HeadlineWriter::Name(names, 5), "P6");
}

}  // namespace
}  // namespace tarvik
