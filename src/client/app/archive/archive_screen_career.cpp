// The career tab: the account's level, shards and collection counts, the device notebook's lines, recent stamps,
// trophies, and the cosmetic shop.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "client/app/archive/archive_gui.h"
#include "client/app/archive/archive_screen.h"
#include "client/app/archive/archive_screen_text.h"
#include "client/app/archive/art/archive_icons.h"
#include "client/app/archive/stable_insertion_sort.h"
#include "client/services/archive/archive_catalog.h"
#include "client/services/archive/archive_snapshot.h"
#include "client/services/archive/archive_store.h"
#include "client/services/online/online_session.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/gui/gui.h"
#include "host/render/gpu/texture.h"

namespace tarvik {

namespace {

// Draws one tab in two halves: DrawCareer fills the left column from the top down and hands the
// right half to DrawShop. A running height, ly, passes through the left column and on into
// DrawTrophies, and each block compares it with the panel's bottom before it draws, so a short
// panel loses its last blocks first. Figures come from the snapshot, the device lines from
// ArchiveStore, which is asked to load before it is read. Most texts go through the screen's label
// cache in slots numbered here, keyed by the values they show. Apart from the cached texts and the
// reused trophy list, a pass changes only the shop page, and a purchase is handed to the session.
constexpr std::string_view TitlePrefix = "title:";
constexpr Color LockTint{0.85f, 0.88f, 0.95f, 0.9f};
constexpr Color SheenColour{1.0f, 1.0f, 1.0f, 0.3f};
// The three row limits below bound the drawing loops and also size the slot ranges in CareerLabel,
// so raising one makes room for its labels and moves the later slots along.
constexpr int RecentRows = 5;
constexpr int AccountTrophyRows = 3;
constexpr int DeviceTrophyRows = 4;
// Shop rows past this many share labels with earlier ones, which then make their texts afresh.
constexpr int ShopRowLabels = 32;
// A buy button is 30 high, which leaves a gap of 4 between rows.
constexpr float ShopRowH = 34;

// Label cache slots of the tab, after the screen's career base.
enum CareerLabel : size_t {
    LevelHeading,
    ShardsLine,
    PrestigeLine,
    CodexLine,
    Codex2Line,
    PostcardsLine,
    PracticeLine,
    PracticePostcardsLine,
    SaveFailedLine,
    RecentHeading,
    RecentEmpty,
    // An enumerator followed by one of the form "name + count" starts a range: the recent rows
    // take 11 to 15 and their names 16 to 20. A new single label must not go between a range's
    // start and the enumerator that closes it, or it would share a slot with the range's second
    // row.
    RecentRow,
    RecentName = RecentRow + RecentRows,
    OfficialHeading = RecentName + RecentRows,
    OfficialRow,
    OfficialEmpty = OfficialRow + AccountTrophyRows,
    DeviceHeading,
    DeviceEmpty,
    DeviceRow,
    ShopHeading = DeviceRow + DeviceTrophyRows,
    OwnedTitles,
    BuyLabel,
    OwnedLabel,
    ShopPager,
    ShopName,
    ShopPrice = ShopName + ShopRowLabels,
    CareerLabels = ShopPrice + ShopRowLabels,
};
// The codex tab's slots begin 128 after the career base, so a larger enum would overwrite that
// tab's labels. The count stands at 101; each extra shop row label costs two slots, a name and a
// price, so ShopRowLabels could reach 45 before this stops the build.
static_assert(CareerLabels <= 128, "the career tab's labels fit its range of the cache");

// Turns a label and a row index into a slot of the whole cache: CareerAt(RecentName, 2) is the
// career base plus 18. The index is not checked against the range, so callers keep it below the
// range's row count.
size_t CareerAt(size_t label, size_t i = 0) {
    return static_cast<size_t>(ArchiveScreen::CareerLabelBase) + label + i;
}

using Inputs = ArchiveLabelCache::Inputs;

/// The entry code is kind ":" code.
bool IsEntryOf(std::string_view entry, std::string_view kind, std::string_view code) {
    // The length test comes first: it keeps the index of the colon inside the entry and stops the
    // kind and the code from overlapping. Kind "title" with code "ace" needs exactly 5 + 1 + 3 = 9
    // characters, so "title:ace2" does not match.
    return entry.size() == kind.size() + 1 + code.size() && entry.starts_with(kind) && entry[kind.size()] == ':' &&
           entry.ends_with(code);
}

// The filled share of a progress bar, within 0 to 1. A need below 1 counts as full, which also
// keeps the division away from zero.
float Fraction(int64_t have, int64_t need) {
    if (need < 1) {
        return 1.0f;
    }
    // Divides in double because a float cannot hold large 64-bit counts exactly. 150 of 600 gives
    // 0.25, and 700 of 600 is held at 1.
    return std::clamp(static_cast<float>(static_cast<double>(have) / static_cast<double>(need)), 0.0f, 1.0f);
}

}  // namespace

// One line of small text, 24 high, inset by 16 on both sides of the width w. When w is below 32
// the inset would make the width negative, so the full w is used instead.
void ArchiveScreen::Line(float x, float y, float w, std::string_view text) {
    const Rect r = w - 32 < 0 ? UiSkin::V(x + 16, y, w, 24) : UiSkin::V(x + 16, y, w - 32, 24);
    Gui::Label(r, text, *UiSkin::Styles().Small);
}

// Lays out the left column by advancing ly past each block, so an optional line (prestige, device,
// failed save) pushes down what follows. The shop has its own height and does not depend on ly.
void ArchiveScreen::DrawCareer(float x, float y, float pw, float bodyH, const ArchiveSnapshot& snap) {
    const UiStyles& styles = UiSkin::Styles();
    const float half = pw / 2;
    // With no next threshold the label repeats the current XP, as in 500 of 500, which agrees with
    // the full bar Fraction gives for the same case.
    const int64_t next = snap.NextXp > 0 ? snap.NextXp : snap.LevelXp;
    Gui::Label(
        UiSkin::V(x + 16, y, half - 24, 28),
        CachedText(CareerAt(LevelHeading), Inputs().Add(static_cast<int64_t>(snap.Level)).Add(snap.LevelXp).Add(next),
                   [&] { return Loc::F("archive.level_xp", snap.Level, snap.LevelXp, next); }),
        *styles.LabelBold);
    const Rect bar = UiSkin::V(x + 16, y + 32, half - 40, 12);
    const float f = Fraction(snap.LevelXp, snap.NextXp);
    ArchiveGui::Bar(bar, f, ArchiveGui::Gold);
    // A pale strip over the top 30% of the filled part only, at least 1 high so that it does not
    // vanish on a small scale.
    ArchiveGui::Fill(Rect{bar.X, bar.Y, f * bar.Width, std::max(1.0f, 0.3f * bar.Height)}, SheenColour);

    const float lw = half - 16;
    float ly = y + 54;
    Line(x, ly, lw, CachedText(CareerAt(ShardsLine), Inputs().Add(static_cast<int64_t>(snap.Shards)), [&] {
             return Loc::F("archive.shards", snap.Shards);
         }));
    ly += 24;
    // Takes up a line only above zero; otherwise the codex lines move up into its place.
    if (snap.Prestige > 0) {
        Line(x, ly, lw, CachedText(CareerAt(PrestigeLine), Inputs().Add(static_cast<int64_t>(snap.Prestige)), [&] {
                 return Loc::F("archive.prestige", snap.Prestige);
             }));
        ly += 24;
    }
    Line(x, ly, lw,
         CachedText(CareerAt(CodexLine),
                    Inputs().Add(static_cast<int64_t>(snap.CodexDone)).Add(static_cast<int64_t>(snap.CodexTotal)),
                    [&] { return Loc::F("archive.codex_progress", snap.CodexDone, snap.CodexTotal); }));
    Line(x, ly + 24, lw,
         CachedText(CareerAt(Codex2Line),
                    Inputs()
                        .Add(static_cast<int64_t>(snap.DisasterDone))
                        .Add(static_cast<int64_t>(snap.DisasterTotal))
                        .Add(static_cast<int64_t>(snap.PersonaDone))
                        .Add(static_cast<int64_t>(snap.PersonaTotal)),
                    [&] {
                        return Loc::F("archive.codex_progress2", snap.DisasterDone, snap.DisasterTotal,
                                      snap.PersonaDone, snap.PersonaTotal);
                    }));
    Line(
        x, ly + 48, lw,
        CachedText(CareerAt(PostcardsLine),
                   Inputs().Add(static_cast<int64_t>(snap.PostcardsTotal)).Add(static_cast<int64_t>(snap.PostcardSets)),
                   [&] { return Loc::F("archive.postcards.summary", snap.PostcardsTotal, snap.PostcardSets); }));
    // Three lines of 24 were placed from the same ly, and 6 more separate them from the next
    // block.
    ly += 78;

    if (_practiceView) {
        // Must come before the store's stars, level and postcards are read just below.
        ArchiveStore::EnsureLoaded();
        const auto stars = ArchiveStore::PracticeStars();
        const auto level = ArchiveStore::PracticeLevel();
        const auto cards = static_cast<int>(ArchiveStore::Postcards().size());
        Line(x, ly, lw,
             CachedText(CareerAt(PracticeLine),
                        Inputs().Add(static_cast<int64_t>(stars)).Add(static_cast<int64_t>(level)),
                        [&] { return Loc::F("archive.practice.line", stars, level); }));
        Line(x, ly + 24, lw,
             CachedText(CareerAt(PracticePostcardsLine), Inputs().Add(static_cast<int64_t>(cards)),
                        [&] { return Loc::F("archive.practice.postcards", cards); }));
        ly += 48;
        // Shown only within the device view, and read afresh on each pass, so the line goes once
        // the store stops reporting a failure.
        if (ArchiveStore::SaveFailed()) {
            Line(x, ly, lw,
                 CachedText(CareerAt(SaveFailedLine), {}, [] { return Loc::T("archive.practice.save_failed"); }));
            ly += 24;
        }
        ly += 6;
    }

    const float bottom = y + bodyH;
    // Drawn before the height test below, whose early return would otherwise drop the shop along
    // with the rest of the left column.
    DrawShop(x + half, y, half, bottom, snap);
    // A body too short for the recent heading and one line below it leaves out the rest of the column.
    if (ly + 28 + 24 > bottom) {
        return;
    }
    Gui::Label(UiSkin::V(x + 16, ly, half - 32, 24),
               CachedText(CareerAt(RecentHeading), {}, [] { return "<b>" + Loc::T("archive.recent") + "</b>"; }),
               *styles.LabelBold);
    ly += 28;
    const size_t shown = std::min<size_t>(RecentRows, snap.Recent.size());
    for (size_t i = 0; i < shown; ++i) {
        // A short body (the device lines take room too) ends the list at its bottom.
        if (ly + 24 > bottom) {
            break;
        }
        const ArchiveRecentView& recent = snap.Recent[i];
        // An entry without a kind is treated as a shell, for its name and its icon alike.
        const std::string_view kind = recent.Kind.empty() ? std::string_view("shell") : recent.Kind;
        // The name has its own slot because the icon needs it too, and it is an input of the row's
        // label below, so a changed name also renews the row.
        const std::string& name = CachedText(CareerAt(RecentName, i), Inputs().Add(kind).Add(recent.Code),
                                             [&] { return EntryName(kind, recent.Code); });
        ArchiveIcons::DrawEntry(UiSkin::V(x + 16, ly, 22, 22), kind, recent.Code, name, true);
        Gui::Label(UiSkin::V(x + 46, ly - 1, half - 150, 24),
                   CachedText(CareerAt(RecentRow, i), Inputs().Add(name).Add(static_cast<int64_t>(recent.Stamp)),
                              [&] { return Loc::F("archive.recent_row", name, recent.Stamp); }),
                   *styles.Small);
        // The stamp number becomes a one-bit mask: stamp 1 gives 1, stamp 2 gives 2 and stamp 3
        // gives 4. The range test also keeps the shift from being negative.
        if (recent.Stamp >= 1 && recent.Stamp <= 3) {
            const Rect pip = UiSkin::V(x + half - 92, ly + 7, 9, 9);
            ArchiveGui::StampPips(pip.X, pip.Y, pip.Width, 1 << (recent.Stamp - 1), ArchiveGui::Gold);
        }
        ly += 26;
    }
    if (snap.Recent.empty()) {
        // Wrapped returns the height it used, so the trophies start below the text however many
        // lines it takes.
        ly += Wrapped(x + 16, ly, half - 40,
                      CachedText(CareerAt(RecentEmpty), {}, [] { return Loc::T("archive.recent_empty"); }),
                      ArchiveGui::Tinted(styles.SmallWrap, ArchiveGui::Muted), bottom);
    }
    // After a list cut off at the bottom this draws nothing: ly + 24 is already past the bottom,
    // and the trophy heading needs 16 more.
    DrawTrophies(x, ly + 16, half, bottom, snap);
}

// One trophy line for both lists; the caller passes a finished cache slot, so the two lists must
// use separate ranges. The star tier follows from the count, which is why the count alone stands
// for it among the label's inputs.
void ArchiveScreen::TrophyRow(size_t slot, float x, float ly, float half, std::string_view code, int32_t count) {
    const int32_t stars = ArchiveStore::TrophyStars(count);
    ArchiveIcons::DrawMedal(UiSkin::V(x + 16, ly + 1, 20, 20), stars, stars <= 0);
    Gui::Label(UiSkin::V(x + 42, ly, half - 74, 24),
               CachedText(slot, Inputs().Add(code).Add(static_cast<int64_t>(count)),
                          [&] {
                              return Loc::F("archive.trophy.row", ArchiveScreenText::OfCode("award.", code, ".title"),
                                            count, Loc::T("archive.tier." + std::to_string(stars)));
                          }),
               *UiSkin::Styles().Small);
}

// Two lists one under the other: the first three account trophies in the snapshot's order, then
// the four device trophies with the highest counts. Both appear whether or not the device view is
// on.
void ArchiveScreen::DrawTrophies(float x, float ly, float half, float bottom, const ArchiveSnapshot& snap) {
    const UiStyles& styles = UiSkin::Styles();
    const ArchiveGui::StylePtr muted = ArchiveGui::Tinted(styles.SmallWrap, ArchiveGui::Muted);
    ArchiveStore::EnsureLoaded();
    // On a body too short even for the heading the lists would only run past the panel: they are left out.
    if (ly + 24 > bottom) {
        return;
    }
    Gui::Label(UiSkin::V(x + 16, ly, half - 32, 24),
               CachedText(CareerAt(OfficialHeading), {},
                          [] { return "<b>" + Loc::T("archive.trophy.official_title") + "</b>"; }),
               *styles.LabelBold);
    ly += 28;
    int drawn = 0;
    for (const ArchiveTrophyView& trophy : snap.Trophies) {
        // The drawn count doubles as the row's slot index, so the limit also keeps the slots
        // inside the OfficialRow range.
        if (drawn >= AccountTrophyRows || ly + 24 > bottom) {
            break;
        }
        TrophyRow(CareerAt(OfficialRow, static_cast<size_t>(drawn)), x, ly, half, trophy.Code, trophy.Count);
        ly += 24;
        ++drawn;
    }
    if (drawn == 0) {
        ly += Wrapped(x + 16, ly, half - 40,
                      CachedText(CareerAt(OfficialEmpty), {}, [] { return Loc::T("archive.trophy.official_empty"); }),
                      muted, bottom) +
              4;
    }
    // Likewise the device list, when not even its heading and one row fit.
    if (ly + 28 + 24 > bottom) {
        return;
    }
    Gui::Label(UiSkin::V(x + 16, ly, half - 32, 24),
               CachedText(CareerAt(DeviceHeading), {}, [] { return "<b>" + Loc::T("archive.trophy.title") + "</b>"; }),
               *styles.LabelBold);
    ly += 28;
    // The pairs hold views of the codes, not copies, so the list is emptied and refilled from the
    // store on each pass and must not be read after the store's strings change.
    std::vector<std::pair<std::string_view, int32_t>>& device = _deviceTrophies;
    device.clear();
    for (const auto& [code, count] : ArchiveStore::Trophies()) {
        device.emplace_back(code, count);
    }
    if (device.empty()) {
        Wrapped(x + 16, ly, half - 40,
                CachedText(CareerAt(DeviceEmpty), {}, [] { return Loc::T("archive.trophy.empty"); }), muted, bottom);
        return;
    }
    // Stable, so equal counts keep the notebook's order from pass to pass.
    StableInsertionSort(device.begin(), device.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    const size_t rows = std::min<size_t>(DeviceTrophyRows, device.size());
    for (size_t i = 0; i < rows; ++i) {
        if (ly + 24 > bottom) {
            break;
        }
        TrophyRow(CareerAt(DeviceRow, i), x, ly, half, device[i].first, device[i].second);
        ly += 24;
    }
}

// Draws the owned titles and one page of priced cosmetics, each with a tick or a price and a
// button. Presses are handled while drawing, so a purchase or a page change made here shows on a
// later pass.
void ArchiveScreen::DrawShop(float x, float y, float half, float bottom, const ArchiveSnapshot& snap) {
    const UiStyles& styles = UiSkin::Styles();
    const float scale = UiSkin::Scale();
    Gui::Label(UiSkin::V(x + 8, y, half - 24, 26),
               CachedText(CareerAt(ShopHeading), {}, [] { return "<b>" + Loc::T("archive.shop.title") + "</b>"; }),
               *styles.LabelBold);
    // Only the title entries form the cache key: gaining one re-forms and refits the line, while
    // other cosmetics leave it alone.
    Inputs owned;
    for (const std::string& entry : snap.Cosmetics) {
        if (entry.starts_with(TitlePrefix)) {
            owned.Add(entry);
        }
    }
    CachedFitted(CareerAt(OwnedTitles), owned, UiSkin::V(x + 8, y + 30, half - 24, 24),
                 ArchiveGui::Tinted(styles.Small, ArchiveGui::Muted), [&snap] {
                     std::string titles;
                     for (const std::string& entry : snap.Cosmetics) {
                         if (!entry.starts_with(TitlePrefix)) {
                             continue;
                         }
                         if (!titles.empty()) {
                             titles += ", ";
                         }
                         titles += CosmeticName("title", std::string_view(entry).substr(TitlePrefix.size()));
                     }
                     return titles.empty() ? Loc::T("archive.cosmetic.none_titles")
                                           : Loc::F("archive.cosmetic.owned_titles", titles);
                 });
    // The rows run down without limit while they fit; on a shorter body they are paged.
    int rows = 0;
    // Counts the rows for sale. The drawing loop below skips the same entries, those costing
    // nothing or less, and the two tests must agree or the page count would not match the rows.
    for (const ArchiveCatalog::ArchiveCosmetic& cosmetic : ArchiveCatalog::Cosmetics()) {
        rows += cosmetic.Cost > 0 ? 1 : 0;
    }
    const float top = y + 58;
    int perPage = rows;
    if (top + ShopRowH * static_cast<float>(rows) > bottom) {
        // Keeps 40 at the bottom for the pager, which starts 36 above it. With 200 between top and
        // bottom, 160 / 34 gives 4 rows; a very short body still gets one.
        perPage = std::max(1, static_cast<int>((bottom - top - 40) / ShopRowH));
    }
    const int pages = std::max(1, (rows + perPage - 1) / perPage);
    // The page outlives the pass while the page count is worked out afresh, so a panel that has
    // grown taller may have fewer pages than before; the clamp then shows the last one.
    _shopPage = std::clamp(_shopPage, 0, pages - 1);
    const int first = _shopPage * perPage;
    int row = -1;
    float ry = top;
    for (const ArchiveCatalog::ArchiveCosmetic& cosmetic : ArchiveCatalog::Cosmetics()) {
        if (cosmetic.Cost <= 0) {
            continue;
        }
        // Numbers the priced rows across all pages, before the page test, so a cosmetic keeps its
        // row number and label slot whichever page is shown.
        ++row;
        if (row < first || row >= first + perPage) {
            continue;
        }
        const bool owned = std::any_of(snap.Cosmetics.begin(), snap.Cosmetics.end(), [&](const std::string& entry) {
            return IsEntryOf(entry, cosmetic.Kind, cosmetic.Code);
        });
        const auto slot = static_cast<size_t>(row % ShopRowLabels);
        Gui::Label(UiSkin::V(x + 8, ry + 2, half - 170, 28),
                   CachedText(CareerAt(ShopName, slot), Inputs().Add(cosmetic.Kind).Add(cosmetic.Code),
                              [&] { return CosmeticName(cosmetic.Kind, cosmetic.Code); }),
                   *styles.Small);
        const Rect b = UiSkin::R(x + half - 100, ry, 84, 30);
        if (owned) {
            const float icon = 18 * scale;
            ArchiveGui::Tex(Rect{b.X + 4 * scale, b.Y + (b.Height - icon) / 2, icon, icon}, ArchiveIcons::Check().get(),
                            Color::White());
            Gui::Label(Rect{b.X + 24 * scale, b.Y, b.Width - 24 * scale, b.Height},
                       CachedText(CareerAt(OwnedLabel), {}, [] { return Loc::T("archive.shop.owned"); }),
                       *ArchiveGui::Tinted(styles.Small, ArchiveGui::Green));
        } else {
            const bool poor = snap.Shards < cosmetic.Cost;
            Gui::Label(UiSkin::V(x + half - 160, ry + 2, 52, 28),
                       CachedText(CareerAt(ShopPrice, slot), Inputs().Add(static_cast<int64_t>(cosmetic.Cost)),
                                  [&] { return std::to_string(cosmetic.Cost); }),
                       *ArchiveGui::Tinted(styles.SmallBold, poor ? ArchiveGui::Warn : ArchiveGui::Gold));
            // Tint and enabled state belong to the whole GUI, so both are saved here and put back
            // after the button; otherwise one unaffordable row would dim and disable all that is
            // drawn after it.
            const Color tint = Gui::Tint();
            const bool enabled = Gui::Enabled();
            if (poor) {
                Gui::SetTint(Color{tint.R, tint.G, tint.B, tint.A * 0.4f});
                Gui::SetEnabled(false);
            }
            // The button is the left operand, so it is drawn and registered even when the shards
            // fall short; the second test then blocks the purchase whatever the button reports.
            if (_nav.Button(b, CachedText(CareerAt(BuyLabel), {}, [] { return Loc::T("archive.shop.buy"); }),
                            *styles.Button) &&
                !poor) {
                _session->BuyCosmetic(cosmetic.Kind, cosmetic.Code);
            }
            Gui::SetTint(tint);
            Gui::SetEnabled(enabled);
            // Drawn after the tint is restored, so the lock is not faded along with the button
            // beneath it.
            if (poor) {
                const float icon = 14 * scale;
                ArchiveGui::Tex(Rect{b.X + 5 * scale, b.Y + (b.Height - icon) / 2, icon, icon},
                                ArchiveIcons::Lock().get(), LockTint);
            }
        }
        // Reached only by rows on the current page, so each page starts at the top.
        ry += ShopRowH;
    }
    if (pages >= 2) {
        const std::string& label = CachedText(
            CareerAt(ShopPager), Inputs().Add(static_cast<int64_t>(_shopPage)).Add(static_cast<int64_t>(pages)),
            [&] { return std::to_string(_shopPage + 1) + " / " + std::to_string(pages); });
        const int d = _nav.Stepper(UiSkin::R(x + half / 2 - 100, bottom - 36, 200, 34), label, *styles.SmallCenter);
        if (d != 0) {
            // Wraps round in both directions. Adding pages before the second remainder is needed
            // because C++ keeps the sign: from page 0 of 3 a step of -1 gives -1, then 2, the last
            // page.
            _shopPage = ((_shopPage + d) % pages + pages) % pages;
        }
    }
}

}  // namespace tarvik
