/*
 * Checks how a rank code becomes an emblem. For turns the code into a Spec, Mark tells whether a
 * point of the unit square is lit for that Spec, Shade gives the colour there, and Get hands out
 * the finished texture. Points are fractions of the picture with v growing downwards, written as
 * sums of the layout's own numbers so that each check can be traced to a shape. Textures sit in a
 * cache shared by the whole program, so the test that asks for them clears it before and after.
 */
#include <gtest/gtest.h>

#include "client/app/archive/art/archive_art.h"
#include "host/render/gpu/texture.h"

namespace tarvik {
namespace {

TEST(ArchiveArt, EveryRankHasItsEmblemAndMetal) {
    struct Case {
        const char* Code;
        int Gulls, Dots, Stars;
        bool VBar, HBar, Wings, Wreath, Ring;
        Color Metal;
    };
    // The warrant officer's colour is spelled out because it is none of the named metals used in
    // the table.
    const Color teal{0.45f, 0.9f, 0.85f, 1};
    using namespace ArchiveArt;
    // In these rows gulls and stars never appear together, dots come only on top of four gulls,
    // and the ring belongs to one rank. A new rank needs its own row, as the loop visits just the
    // codes listed.
    const Case cases[] = {
        {"private", 1, 0, 0, false, false, false, false, false, Silver},
        {"private_first_class", 2, 0, 0, false, false, false, false, false, Silver},
        {"corporal", 3, 0, 0, false, false, false, false, false, Silver},
        {"sergeant", 4, 0, 0, false, false, false, false, false, Silver},
        {"staff_sergeant", 4, 1, 0, false, false, false, false, false, Silver},
        {"sergeant_first_class", 4, 2, 0, false, false, false, false, false, Silver},
        {"master_sergeant", 4, 3, 0, false, false, false, false, false, Silver},
        {"sergeant_major", 4, 4, 0, false, false, false, false, true, Silver},
        {"warrant_officer", 0, 0, 0, true, false, true, false, false, teal},
        {"second_lieutenant", 0, 0, 1, false, false, false, false, false, Silver},
        {"first_lieutenant", 0, 0, 2, false, false, false, false, false, Silver},
        {"captain", 0, 0, 3, false, false, false, false, false, Silver},
        {"major", 0, 0, 1, false, true, false, false, false, Gold},
        {"lieutenant_colonel", 0, 0, 2, false, true, false, false, false, Gold},
        {"colonel", 0, 0, 3, false, true, false, false, false, Gold},
        {"brigadier_general", 0, 0, 1, false, false, true, false, false, Platinum},
        {"major_general", 0, 0, 2, false, false, true, false, false, Platinum},
        {"lieutenant_general", 0, 0, 3, false, false, true, false, false, Platinum},
        {"general", 0, 0, 4, false, false, true, false, false, Platinum},
        {"marshal", 0, 0, 1, false, false, false, true, false, Gold},
    };
    for (const Case& c : cases) {
        const Spec s = For(c.Code);
        EXPECT_EQ(s.Gulls, c.Gulls) << c.Code;
        EXPECT_EQ(s.Dots, c.Dots) << c.Code;
        EXPECT_EQ(s.Stars, c.Stars) << c.Code;
        EXPECT_EQ(s.VerticalBar, c.VBar) << c.Code;
        EXPECT_EQ(s.HorizontalBar, c.HBar) << c.Code;
        EXPECT_EQ(s.Wings, c.Wings) << c.Code;
        EXPECT_EQ(s.Wreath, c.Wreath) << c.Code;
        EXPECT_EQ(s.Ring, c.Ring) << c.Code;
        EXPECT_FALSE(s.Trainee) << c.Code;
        EXPECT_EQ(s.Metal, c.Metal) << c.Code;
    }
    // Codes match exactly: a capital letter, a trailing space or an empty code falls back to the
    // dim trainee emblem instead of failing.
    for (const char* other : {"trainee", "General", "", "marshal "}) {
        const Spec s = For(other);
        EXPECT_TRUE(s.Trainee) << other;
        EXPECT_EQ(s.Metal, Dim) << other;
    }
}

TEST(ArchiveArt, TexturesAreCachedPerSizeAndEmptyCodesAreTrainee) {
    ArchiveArt::ResetForTests();
    const auto trainee = ArchiveArt::Get("trainee", false);
    // These compare pointers, so equality means the very same texture and not merely equal pixels.
    EXPECT_EQ(ArchiveArt::Get("", false), trainee);
    EXPECT_EQ(ArchiveArt::Insignia("trainee"), trainee);
    EXPECT_EQ(trainee->Width(), ArchiveArt::LargeSize);
    const auto small = ArchiveArt::Get("", true);
    EXPECT_EQ(small->Width(), ArchiveArt::SmallSize);
    EXPECT_NE(small, trainee);
    EXPECT_FALSE(trainee->IsReadable()) << "the readable copy is released after upload";
    ArchiveArt::ResetForTests();
}

TEST(ArchiveArt, SmallSergeantsShowOneChevronAndABadge) {
    using ArchiveArt::Mark;
    const ArchiveArt::Spec sergeant = ArchiveArt::For("sergeant");
    int count = 0;
    // Pip says whether the small emblem replaces repeated marks with one mark and a number, and
    // writes that number to count. Sergeant has four gulls, so the badge reads 4.
    ASSERT_TRUE(ArchiveArt::Pip(sergeant, count));
    EXPECT_EQ(count, 4);
    // One chevron peaking at 0.36 - 0.24 * 0.55 / 2; no second chevron 0.17 lower.
    EXPECT_TRUE(Mark(sergeant, 0.5f, 0.36f - 0.066f, true));
    EXPECT_FALSE(Mark(sergeant, 0.5f, 0.36f - 0.066f + 0.17f, true));
    // The badge ring and the digit 4 (its top-left cell is lit, its top-middle cell is not).
    EXPECT_TRUE(Mark(sergeant, 0.5f, 0.665f + 0.14f, true));
    EXPECT_TRUE(Mark(sergeant, 0.437f + 0.02f, 0.56f + 0.02f, true));
    EXPECT_FALSE(Mark(sergeant, 0.5f, 0.56f + 0.02f, true));
    // Large: four chevrons, the lowest centred at 0.5 + 0.18.
    EXPECT_TRUE(Mark(sergeant, 0.5f, 0.68f - 0.055f, false));

    const ArchiveArt::Spec major = ArchiveArt::For("sergeant_major");
    // With Pip false the small emblem carries no number; count is not looked at again.
    EXPECT_FALSE(ArchiveArt::Pip(major, count));
    EXPECT_TRUE(Mark(major, 0.5f, 0.5f - 0.066f, true)) << "one chevron at 0.5";
    EXPECT_TRUE(Mark(major, 0.5f + 0.31f, 0.5f, true)) << "inside the ring";
    // 0.275 * 0.24 is 0.066 and cancels the subtraction, so the point is (0.5, 0.66), below the
    // chevron.
    EXPECT_FALSE(Mark(major, 0.5f, 0.5f - 0.066f + 0.275f * 0.24f + 0.1f + 0.06f, true)) << "no dots";
}

TEST(ArchiveArt, GeneralsStarsSmallAndLarge) {
    using ArchiveArt::Mark;
    const ArchiveArt::Spec general = ArchiveArt::For("general");
    int count = 0;
    ASSERT_TRUE(ArchiveArt::Pip(general, count));
    EXPECT_EQ(count, 4);
    // Small: one star at 0.3 (radius 0.15), wings from 0.5, the badge "4" below.
    EXPECT_TRUE(Mark(general, 0.5f, 0.3f, true));
    // The star's upper tip is at 0.3 - 0.15 = 0.15, so 0.16 lies just inside it.
    EXPECT_TRUE(Mark(general, 0.5f, 0.3f - 0.14f, true));
    EXPECT_TRUE(Mark(general, 0.5f + 0.08f, 0.5f - 0.06f + 0.03f, true)) << "a wing";
    EXPECT_TRUE(Mark(general, 0.5f, 0.665f + 0.14f, true)) << "the badge ring";
    // Large: four stars of radius 0.085 at 0.37, spaced 0.165.
    for (int i = 0; i < 4; ++i) {
        // Subtracting 1.5 centres the row of four: x runs 0.2525, 0.4175, 0.5825, 0.7475.
        const float x = 0.5f + 0.165f * (static_cast<float>(i) - 1.5f);
        EXPECT_TRUE(Mark(general, x, 0.37f, false)) << i;
        // The tip is at 0.37 - 0.085 = 0.285, so 0.29 is inside the star and 0.28 on the next line
        // is above it.
        EXPECT_TRUE(Mark(general, x, 0.37f - 0.08f, false)) << i;
        EXPECT_FALSE(Mark(general, x, 0.37f - 0.09f, false)) << i;
    }
    // The point is 0.0825 from both middle centres, less than the radius 0.085, yet unlit because
    // a star does not fill its circle.
    EXPECT_FALSE(Mark(general, 0.5f, 0.37f, false)) << "between the middle stars";
    // The plate around the emblem, the rim and the outside.
    const ArchiveArt::Spec trainee = ArchiveArt::For("trainee");
    EXPECT_EQ(ArchiveArt::Shade(trainee, 0.02f, 0.02f, false, 0.01f), Color::Clear());
    // 0.99 of the radius 0.47 gives v = 0.9653, still on the plate, where the alpha must be full.
    EXPECT_EQ(ArchiveArt::Shade(trainee, 0.5f, 0.5f + 0.47f * 0.99f, false, 0.01f).A, 1.0f);
}

}  // namespace
}  // namespace tarvik
