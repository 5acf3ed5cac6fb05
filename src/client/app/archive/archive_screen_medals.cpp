// The medals tab: the week's challenges with their claim buttons, the medals nearest their next tier, and the
// medal cards, paged.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "client/app/archive/archive_gui.h"
#include "client/app/archive/archive_screen.h"
#include "client/app/archive/archive_screen_text.h"
#include "client/app/archive/art/archive_icons.h"
#include "client/app/archive/stable_insertion_sort.h"
#include "client/services/archive/archive_challenge_view.h"
#include "client/services/archive/archive_medal_view.h"
#include "client/services/archive/archive_snapshot.h"
#include "client/services/online/online_session.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/gui/gui.h"
#include "host/render/gpu/texture.h"

namespace tarvik {

namespace {

constexpr Color DoneFill{0.16f, 0.42f, 0.26f, 0.55f};
constexpr Color OpenFill{0.06f, 0.11f, 0.19f, 0.85f};
constexpr Color CardFill{0.06f, 0.11f, 0.19f, 0.85f};
constexpr Color ConditionColour{0.75f, 0.8f, 0.88f, 1.0f};
// Up to this target a challenge shows one pip per step; above it, a number and a bar. Ten pips are
// already 126 units wide.
constexpr int MaxPipTarget = 10;
constexpr int NearestCount = 3;
// The top tier. Medals at or above it have no next step, so they drop out of the nearest line and
// show a full bar.
constexpr int32_t GoldTier = 3;
constexpr int MedalColumns = 3;
constexpr size_t ChallengeColumns = 2;
constexpr float ChallengeTop = 28;
// Rows are 28 units high, so this pitch leaves 4 units between them.
constexpr float ChallengePitch = 32;
// Past these many, rows share labels with earlier ones, which then make their texts afresh.
constexpr size_t ChallengeLabels = 16;
constexpr size_t MedalCardLabels = 64;
constexpr std::string_view MiddleDot = "\xC2\xB7";

// Label cache slots of the tab, after the screen's medal base: a few for the challenges' headings, two for each
// challenge, three for each medal card on the page.
enum MedalLabel : size_t {
    ChallengeHeading,
    ChallengeLoading,
    NearestLine,
    MedalPager,
    ChallengeName,
    ChallengeRow = ChallengeName + ChallengeLabels,
    CardName = ChallengeRow + ChallengeLabels,
    CardProgress = CardName + MedalCardLabels,
    CardCondition = CardProgress + MedalCardLabels,
    MedalLabels = CardCondition + MedalCardLabels,
};
static_assert(MedalLabels <= 256, "the medal tab's labels fit its range of the cache");

// Maps a tab-local label to its slot in the shared cache. Indexes have to be wrapped to the run's
// length first, as the callers do with % ChallengeLabels and % MedalCardLabels.
size_t MedalAt(size_t label, size_t i = 0) {
    return static_cast<size_t>(ArchiveScreen::MedalLabelBase) + label + i;
}

using Inputs = ArchiveLabelCache::Inputs;

Color TierColour(int32_t tier) {
    switch (tier) {
        case 1:
            return {0.82f, 0.52f, 0.30f, 1.0f};
        case 2:
            return {0.82f, 0.87f, 0.93f, 1.0f};
        case 3:
            return {0.99f, 0.79f, 0.30f, 1.0f};
        // Covers tier 0, a medal not yet earned.
        default:
            return {0.46f, 0.52f, 0.60f, 1.0f};
    }
}

// Moves each channel the fraction t of its way to 1 and makes the result opaque: with t of 0.2, a
// channel of 0.5 becomes 0.6.
Color TowardsWhite(Color c, float t) {
    return Color{c.R + (1 - c.R) * t, c.G + (1 - c.G) * t, c.B + (1 - c.B) * t, 1.0f};
}

/// A right-aligned copy of a style, remade when the skin rebuilds it.
const ArchiveGui::StylePtr& RightAligned(const ArchiveGui::StylePtr& base) {
    // One remembered pair is enough while a single base style is used; alternating between two
    // would copy on every call. Holding the base here also keeps its address from being reused, so
    // the pointer comparison cannot mistake a new style for the old one.
    static ArchiveGui::StylePtr from;
    static ArchiveGui::StylePtr made;
    if (from != base) {
        auto copy = std::make_shared<GuiStyle>(*base);
        copy->Alignment = TextAnchor::UpperRight;
        from = base;
        made = std::move(copy);
    }
    return made;
}

/// The text with every leading space and middle dot removed.
std::string_view TrimLeadingDots(std::string_view text) {
    while (!text.empty()) {
        if (text.front() == ' ') {
            text.remove_prefix(1);
        } else if (text.starts_with(MiddleDot)) {
            text.remove_prefix(MiddleDot.size());
        } else {
            break;
        }
    }
    return text;
}

}  // namespace

// Sort key for closeness to the next tier, higher being nearer. Progress of 30 towards 50 gives
// 0.6. Top tier medals get -1 and so fall behind medals with progress of 0 or more; a medal
// without a positive Next gets 1, which also avoids dividing by zero.
float ArchiveScreen::NearestKey(const ArchiveMedalView& m) {
    if (m.Tier >= GoldTier) {
        return -1.0f;
    }
    if (m.Next < 1) {
        return 1.0f;
    }
    return static_cast<float>(static_cast<double>(m.Progress) / static_cast<double>(m.Next));
}

// Finds how many rows fit and how many pages that makes. If one page is not enough, it computes
// again with less height, to make room for the pager. Fewer rows can only keep or raise the number
// of pages, so a layout that needed the pager still has it afterwards.
ArchiveScreen::MedalLayout ArchiveScreen::LayoutMedals(float top, float bottom, int count) {
    auto layout = [count](float room) {
        MedalLayout l;
        // At least one row and one page, even with no room or no medals, so PerPage is never 0 as
        // a divisor and the page number has a valid range.
        l.Rows = std::max(1, static_cast<int>(std::floor(room / MedalRowH)));
        l.PerPage = MedalColumns * l.Rows;
        // Rounds up: 20 medals with 4 rows of 3 make (20 + 11) / 12 = 2 pages.
        l.Pages = std::max(1, (count + l.PerPage - 1) / l.PerPage);
        return l;
    };
    MedalLayout l = layout(bottom - top + 4);
    if (l.Pages >= 2) {
        l = layout(bottom - top - 40);
    }
    return l;
}

// Draws the heading and the challenges in two columns, and returns the y just below them, where
// DrawMedals goes on. An empty list is shown as still loading.
float ArchiveScreen::DrawChallenges(float x, float y, float pw) {
    const UiStyles& styles = UiSkin::Styles();
    const float x0 = x + 16;
    const float w = pw - 32;
    Gui::Label(
        UiSkin::V(x0, y, w, 24),
        CachedText(MedalAt(ChallengeHeading), {}, [] { return "<b>" + Loc::T("archive.challenge.title") + "</b>"; }),
        *styles.LabelBold);
    const std::vector<ArchiveChallengeView>& list = _session->ArchiveChallenges;
    if (list.empty()) {
        Gui::Label(UiSkin::V(x0, y + 28, w, 24),
                   CachedText(MedalAt(ChallengeLoading), {}, [] { return Loc::T("archive.challenge.loading"); }),
                   *ArchiveGui::Tinted(styles.Small, ArchiveGui::Muted));
        return y + 54;
    }
    const float cw = w / 2 - 10;
    const float scale = UiSkin::Scale();
    // A claim's answer arrives on a later frame, so the list stays as it is through this loop.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        const ArchiveChallengeView& c = list[i];
        const size_t column = i % ChallengeColumns;
        const size_t row = i / ChallengeColumns;
        const float cx = x0 + (w / 2) * static_cast<float>(column);
        const float cy = y + ChallengeTop + ChallengePitch * static_cast<float>(row);
        const Rect back = UiSkin::V(cx, cy, cw, 28);
        ArchiveGui::Fill(back, c.Done ? DoneFill : OpenFill);
        if (c.Done) {
            ArchiveGui::Fill(Rect{back.X, back.Y, std::max(2.0f, 3 * scale), back.Height}, ArchiveGui::Green);
        }
        // The right edge still free in this row. The check mark or claim button takes its share
        // first, then the progress, and the name gets what is left.
        float right = cx + cw - 8;
        // Claimed is tested before Done, so a challenge that is both shows the check mark and
        // offers no second claim.
        if (c.Claimed) {
            ArchiveGui::Tex(UiSkin::V(right - 22, cy + 3, 22, 22), ArchiveIcons::Check().get(), Color::White());
            right -= 30;
        } else if (c.Done) {
            if (ArchiveGui::ClaimButton(_nav, UiSkin::R(right - 86, cy + 2, 86, 24),
                                        Loc::T("archive.challenge.claim"))) {
                _session->ClaimChallenge(c.Code);
            }
            right -= 94;
        }
        const size_t slot = i % ChallengeLabels;
        const float used = ChallengeProgress(MedalAt(ChallengeRow, slot), right, cy + 14, c);
        // The name runs from 10 units inside the row to 10 units before the progress, whose width
        // differs with the target; that is why ChallengeProgress is drawn first and returns what
        // it used.
        CachedFitted(MedalAt(ChallengeName, slot), Inputs().Add(c.Code),
                     UiSkin::V(cx + 10, cy, right - used - 10 - (cx + 10), 28), styles.Small,
                     [&c] { return ArchiveScreenText::OfCode("archive.challenge.", c.Code); });
    }
    const size_t rows = (count + ChallengeColumns - 1) / ChallengeColumns;
    // An odd last challenge still takes a full row: 5 challenges make 3 rows and end at y + 28 +
    // 96.
    return y + ChallengeTop + ChallengePitch * static_cast<float>(rows);
}

// Draws the progress leftwards from right, centred on midY, and returns the width it took so that
// the caller can fit the name beside it.
float ArchiveScreen::ChallengeProgress(size_t slot, float right, float midY, const ArchiveChallengeView& c) {
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds are reversed. Progress past the target is shown as the target.
    const int32_t have = std::clamp(c.Progress, 0, std::max(0, c.Target));
    const Color colour = c.Done ? ArchiveGui::Green : ArchiveGui::Gold;
    if (c.Target >= 1 && c.Target <= MaxPipTarget) {
        // Pips of 9 units with gaps of 4: a target of 5 takes 45 + 16 = 61 units.
        const float width = 9.0f * static_cast<float>(c.Target) + 4.0f * static_cast<float>(c.Target - 1);
        const Rect r = UiSkin::V(right - width, midY - 4.5f, 9, 9);
        ArchiveGui::Pips(r.X, r.Y, r.Width, have, c.Target, colour);
        return width;
    }
    const std::string& row = CachedText(
        slot, Inputs().Add(static_cast<int64_t>(have)).Add(static_cast<int64_t>(c.Target)),
        [&] { return Loc::F("archive.challenge.row", "", std::to_string(have) + "/" + std::to_string(c.Target)); });
    Gui::Label(UiSkin::V(right - 60, midY - 11, 60, 22), TrimLeadingDots(row),
               *ArchiveGui::Tinted(UiSkin::Styles().Tiny, ArchiveGui::Muted));
    const float frac = c.Target <= 0 ? 0.0f : static_cast<float>(have) / static_cast<float>(c.Target);
    ArchiveGui::Bar(UiSkin::V(right - 130, midY - 2, 64, 4), frac, colour);
    // The bar begins 130 units left of the edge, and 4 more keep the name off it.
    return 134;
}

// Stacks the challenges, the nearest line and the cards, each part starting where the one before
// ended, so more challenges or a nearest line leave fewer rows for cards.
void ArchiveScreen::DrawMedals(float x, float y, float pw, float bodyH, const ArchiveSnapshot& snap) {
    const UiStyles& styles = UiSkin::Styles();
    float top = DrawChallenges(x, y, pw) + 8;
    const float bottom = y + bodyH;

    // Pointers into the snapshot, refilled on every draw. The sorted order serves the nearest line
    // alone; the cards below keep the snapshot's order, so they do not change places as progress
    // grows.
    std::vector<const ArchiveMedalView*>& sorted = _sortedMedals;
    sorted.clear();
    for (const ArchiveMedalView& m : snap.Medals) {
        sorted.push_back(&m);
    }
    StableInsertionSort(sorted.begin(), sorted.end(), [](const ArchiveMedalView* a, const ArchiveMedalView* b) {
        return NearestKey(*a) > NearestKey(*b);
    });
    // The nearest medals: the first three below the top tier in the sorted order.
    Inputs nearest;
    int collected = 0;
    for (const ArchiveMedalView* m : sorted) {
        if (collected >= NearestCount) {
            break;
        }
        if (m->Tier > 2) {
            continue;
        }
        nearest.Add(m->Code);
        ++collected;
    }
    if (collected > 0) {
        CachedFitted(MedalAt(NearestLine), nearest, UiSkin::V(x + 16, top, pw - 32, 22),
                     ArchiveGui::Tinted(styles.Small, ArchiveGui::Muted), [&sorted] {
                         std::string names;
                         int named = 0;
                         for (const ArchiveMedalView* m : sorted) {
                             if (named >= NearestCount) {
                                 break;
                             }
                             if (m->Tier >= GoldTier) {
                                 continue;
                             }
                             if (named > 0) {
                                 names += ", ";
                             }
                             names += ArchiveScreenText::OfCode("archive.medal.", m->Code);
                             ++named;
                         }
                         return Loc::F("archive.medal.nearest", names);
                     });
        top += 24;
    }

    const int count = static_cast<int>(snap.Medals.size());
    const MedalLayout layout = LayoutMedals(top, bottom, count);
    // The number of pages can shrink between draws, when the window grows or the nearest line
    // disappears, so the remembered page is brought back into range before it is used.
    _medalPage = std::clamp(_medalPage, 0, layout.Pages - 1);
    const float cp = (pw - 32) / MedalColumns;
    for (int i = 0; i < layout.PerPage; ++i) {
        // Index of the card across all pages: with 12 per page, the third card of the second page
        // is 2 + 12 = 14. The last page may be partly filled, hence the stop at count.
        const int k = i + layout.PerPage * _medalPage;
        if (k >= count) {
            break;
        }
        const int column = i % MedalColumns;
        const int row = i / MedalColumns;
        MedalCard(static_cast<size_t>(i) % MedalCardLabels, x + 16 + cp * static_cast<float>(column),
                  top + MedalRowH * static_cast<float>(row), cp - 10, snap.Medals[static_cast<size_t>(k)]);
    }
    if (layout.Pages >= 2) {
        const std::string& label = CachedText(
            MedalAt(MedalPager), Inputs().Add(static_cast<int64_t>(_medalPage)).Add(static_cast<int64_t>(layout.Pages)),
            [&] { return std::to_string(_medalPage + 1) + " / " + std::to_string(layout.Pages); });
        const int d = _nav.Stepper(UiSkin::R(x + pw / 2 - 110, bottom - 36, 220, 34), label, *styles.SmallCenter);
        if (d != 0) {
            // Wraps round at both ends. The inner % can be negative in C++, so Pages is added
            // before the second one: from page 0, a step of -1 in 3 pages gives (-1 + 3) % 3 = 2.
            // The cards are already drawn by now, so the new page appears on the next draw.
            _medalPage = ((_medalPage + d) % layout.Pages + layout.Pages) % layout.Pages;
        }
    }
}

void ArchiveScreen::MedalCard(size_t slot, float x, float y, float w, const ArchiveMedalView& m) {
    const UiStyles& styles = UiSkin::Styles();
    const Color tc = TierColour(m.Tier);
    const Rect card = UiSkin::V(x, y, w, 40);
    ArchiveGui::Fill(card, CardFill);
    // The strip at the left edge carries the tier's colour, or a faint white before the first
    // tier.
    ArchiveGui::Fill(Rect{card.X, card.Y, std::max(2.0f, 3 * UiSkin::Scale()), card.Height},
                     m.Tier > 0 ? tc : Color{1.0f, 1.0f, 1.0f, 0.12f});
    ArchiveIcons::DrawMedal(UiSkin::V(x + 8, y + 5, 30, 30), m.Tier, m.Tier < 1);
    const Rect nameRect = UiSkin::V(x + 46, y + 1, w - 140, 20);
    // The style is fitted to the box, so the width is an input next to the code: a resized window
    // needs a new fit even though the name is the same.
    const ArchiveLabelCache::Label& name =
        _labels.Get(MedalAt(CardName, slot), Inputs().Add(m.Code).Add(nameRect.Width), styles.SmallBold,
                    [&](ArchiveLabelCache::Label& out) {
                        out.Text = "<b>" + ArchiveScreenText::OfCode("archive.medal.", m.Code) + "</b>";
                        out.Style = TextFit::Style(styles.SmallBold, out.Text, nameRect.Width);
                    });
    Gui::Label(nameRect, name.Text, *name.Style);
    const bool top = m.Tier >= GoldTier;
    const Rect progressRect = UiSkin::V(x + w - 90, y + 1, 84, 20);
    const ArchiveGui::StylePtr progressStyle =
        ArchiveGui::Tinted(RightAligned(styles.Tiny), top ? ArchiveGui::Gold : ArchiveGui::Muted);
    const ArchiveLabelCache::Label& progress = _labels.Get(
        MedalAt(CardProgress, slot),
        Inputs()
            .Add(static_cast<int64_t>(top))
            .Add(static_cast<int64_t>(m.Progress))
            .Add(static_cast<int64_t>(m.Next))
            .Add(progressRect.Width),
        progressStyle, [&](ArchiveLabelCache::Label& out) {
            // At the top tier the numbers give way to a fixed text.
            out.Text = top ? Loc::T("archive.medal_max") : std::to_string(m.Progress) + " / " + std::to_string(m.Next);
            out.Style = TextFit::Style(progressStyle, out.Text, progressRect.Width);
        });
    Gui::Label(progressRect, progress.Text, *progress.Style);
    // Two units below the name's box, so that tall glyphs of the name never touch it.
    CachedFitted(MedalAt(CardCondition, slot), Inputs().Add(m.Code).Add(static_cast<int64_t>(m.Tier)),
                 UiSkin::V(x + 46, y + 19, w - 52, 15), ArchiveGui::Tinted(styles.Tiny, ConditionColour), [&m] {
                     return ArchiveScreenText::OfCode("archive.medal.", m.Code, ".cond") + "  ·  " +
                            Loc::T("archive.tier." + std::to_string(m.Tier));
                 });
    // The top tier fills the bar whatever its numbers say. Otherwise progress of 30 towards 50
    // fills 0.6 of it, a Next below 1 leaves it empty instead of dividing by zero, and the clamp
    // holds progress past the goal at full.
    const float frac =
        top ? 1.0f
            : (m.Next < 1
                   ? 0.0f
                   : std::clamp(static_cast<float>(static_cast<double>(m.Progress) / static_cast<double>(m.Next)), 0.0f,
                                1.0f));
    ArchiveGui::Bar(UiSkin::V(x + 46, y + 37, w - 52, 3), frac, top ? ArchiveGui::Gold : TowardsWhite(tc, 0.2f));
}

}  // namespace tarvik
