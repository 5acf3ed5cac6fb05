/*
 * Builds fixed sample data for the archive screen and draws the art sheet from it. GfxFill
 * replaces a session's snapshot and entry lists with values worked out from the catalogue and
 * running indexes, so a given catalogue yields the same content each time. GfxPostcards makes the
 * cards for both the session and the sheet; GfxSheet then overrides two of their fields and hands
 * them to DrawSheet inside a callable. GfxSet is separate: it maps a field name and a typed value
 * to one setter of the screen.
 */
#include "client/scenarios/gfx_archive.h"

#include <array>
#include <memory>

#include "client/app/archive/archive_screen.h"
#include "client/app/archive/art/archive_art.h"
#include "client/app/archive/art/postcard_art.h"
#include "client/scenarios/smoke_runner.h"
#include "client/services/archive/archive_catalog.h"
#include "client/services/archive/archive_challenge.h"
#include "client/services/archive/archive_challenge_view.h"
#include "client/services/archive/archive_challenges.h"
#include "client/services/archive/archive_entry_view.h"
#include "client/services/archive/archive_medal.h"
#include "client/services/archive/archive_medal_view.h"
#include "client/services/archive/archive_recent_view.h"
#include "client/services/archive/archive_snapshot.h"
#include "client/services/online/online_session.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/gui/gui.h"
#include "host/render/gpu/texture.h"

namespace tarvik::GfxArchive {
namespace {

// DrawSheet reads cards 0 to 15 without a bounds check, so the list it gets must hold at least
// this many. Sixteen also gives each pair of four rarities and four weathers one card.
constexpr int SheetPostcards = 16;
constexpr size_t SheetRanksPerRow = 11;
constexpr int SheetPostcardsPerRow = 8;
constexpr int FullPostcards = 10;
// FillEntries picks from these two arrays with k % 4 and k % 3, so a change of length needs the
// same change of modulus there.
constexpr std::array<int32_t, 4> ShellStamps{0, 1, 3, 7};
constexpr std::array<int32_t, 3> DisasterStamps{1, 0, 7};

// The totals come from the catalogue while the done counts are fixed numbers, not counted from the
// stamps that FillEntries writes.
ArchiveSnapshot Snapshot(bool full) {
    ArchiveSnapshot s;
    const auto shells = static_cast<int32_t>(ArchiveCatalog::Shells().size());
    const auto disasters = static_cast<int32_t>(ArchiveCatalog::Disasters().size());
    const auto personas = static_cast<int32_t>(ArchiveCatalog::Personas().size());
    const std::vector<ArchiveMedal>& medals = ArchiveCatalog::Medals();
    s.Level = full ? 12 : 1;
    s.CareerXp = full ? 5400 : 0;
    s.LevelXp = full ? 320 : 0;
    s.NextXp = 800;
    s.Shards = full ? 145 : 0;
    s.RankCode = full ? "sergeant" : "trainee";
    if (full) {
        s.PeakCode = "staff_sergeant";
    }
    s.PeakAt = "2026-12-01";
    s.CodexDone = full ? 14 : 0;
    s.CodexTotal = shells;
    s.DisasterDone = full ? 4 : 0;
    s.DisasterTotal = disasters;
    s.PersonaDone = full ? 3 : 0;
    s.PersonaTotal = personas;
    // Has to agree with FullPostcards, the number of cards that GfxFill puts into the session.
    s.PostcardsTotal = full ? 10 : 0;
    s.PostcardSets = full ? 2 : 0;
    s.SeasonId = "2026Q4";
    s.ShowcaseViews = full ? 37 : 0;
    if (full) {
        if (!medals.empty()) {
            s.ShowcaseMedal = medals.front().Code;
        }
        // The Id that GfxPostcards gives its first card, so the showcase refers to a card that is
        // in the veteran's list.
        s.ShowcasePostcardId = "pc1";
        s.ShowcaseTitle = "storm_watcher";
        s.Ribbons = {"first_steps", "first_win", "hundred", "arsenal", "storm_eye"};
        s.Cosmetics = {"title:storm_watcher", "theme:theme_dusk", "frame:frame_bronze"};
        // Takes every third shell, at most five: indexes 0, 3, 6, 9 and 12 with stamps 1, 2, 3, 1
        // and 2. A catalogue of 8 shells stops after index 6 and gives three entries.
        for (size_t i = 0; i < 5 && 3 * i < ArchiveCatalog::Shells().size(); ++i) {
            s.Recent.push_back({.Kind = "shell",
                                .Code = ArchiveCatalog::Shells()[3 * i].Id,
                                .Stamp = static_cast<int32_t>(i % 3 + 1)});
        }
    }
    for (size_t i = 0; i < medals.size(); ++i) {
        ArchiveMedalView m;
        m.Code = medals[i].Code;
        if (full) {
            const auto n = static_cast<int32_t>(i);
            // Tiers cycle through 0 to 3, and tier 3 has no next goal, so Next is 0. Medal 1 gets
            // tier 1 with 10 of 19, medal 3 gets tier 3 with progress 24. Below tier 3 the
            // progress stays under Next, because 7n + 3 is less than 9n + 10.
            m.Tier = n % 4;
            m.Progress = 7 * n + 3;
            m.Next = n % 4 == 3 ? 0 : 9 * n + 10;
        } else {
            // A new player aims at the first threshold with tier and progress left at their
            // defaults; this needs a threshold in each catalogue medal.
            m.Next = medals[i].Thresholds[0];
        }
        s.Medals.push_back(std::move(m));
    }
    return s;
}

// The counter k runs on through all three lists, so the stamps of the first disaster depend on the
// number of shells. With 10 shells it starts at k = 10 and takes DisasterStamps[1]. Each list is
// cleared first, so filling again replaces the entries instead of adding to them.
void FillEntries(OnlineSession& session, bool full) {
    int k = 0;
    session.ArchiveEntries.clear();
    for (const ArchiveShell& shell : ArchiveCatalog::Shells()) {
        session.ArchiveEntries.push_back({.Kind = "shell",
                                          .Code = shell.Id,
                                          .Page = shell.Page,
                                          .Role = shell.Role,
                                          .Stamps = full ? ShellStamps[static_cast<size_t>(k % 4)] : 0,
                                          .Count = 4});
        ++k;
    }
    session.DisasterEntries.clear();
    for (const ArchiveCatalog::ArchiveEntryDef& def : ArchiveCatalog::Disasters()) {
        session.DisasterEntries.push_back({.Kind = "disaster",
                                           .Code = def.Id,
                                           .Page = def.Page,
                                           .Role = "disaster",
                                           .Stamps = full ? DisasterStamps[static_cast<size_t>(k % 3)] : 0});
        ++k;
    }
    session.PersonaEntries.clear();
    for (const ArchiveCatalog::ArchiveEntryDef& def : ArchiveCatalog::Personas()) {
        session.PersonaEntries.push_back(
            {.Kind = "persona", .Code = def.Id, .Page = def.Page, .Role = "persona", .Stamps = full ? k % 4 : 0});
        ++k;
    }
}

// Gives up to four challenges in different states: the first is done at 5 of 5 and unclaimed, the
// second done and claimed, the third and fourth open at 2 and 3 of 5. A smaller pool gives fewer.
void FillChallenges(OnlineSession& session) {
    session.ArchiveChallenges.clear();
    const std::vector<ArchiveChallenge>& pool = ArchiveChallenges::Pool();
    for (int j = 0; j < 4 && j < static_cast<int>(pool.size()); ++j) {
        ArchiveChallengeView c;
        c.Code = pool[static_cast<size_t>(j)].Code;
        c.Target = 5;
        c.Reward = 30;
        c.Progress = j == 0 ? 5 : j;
        c.Done = j < 2;
        c.Claimed = j == 1;
        session.ArchiveChallenges.push_back(std::move(c));
    }
}

// The insignia and labels are issued in every GUI pass, the background and postcards only on
// repaint. The bands have fixed tops: ranks from 8, postcards from 196, themes from 356. Two rank
// rows end at 184; a third would start at 192 and run into the postcards.
void DrawSheet(const std::vector<ArchivePostcardView>& cards) {
    const glm::vec2 size = Gui::ScreenSize();
    const Rect screen{0, 0, size.x, size.y};
    if (Gui::IsRepaint()) {
        Gui::DrawTexture(screen, *UiSkin::Tex({0.03f, 0.06f, 0.12f, 1}));
    }
    const auto& ranks = SmokeRunner::GfxRanks;
    for (size_t a = 0; a < ranks.size(); ++a) {
        // Rank 12 lands in column 1 of row 1, at x = 96 and y = 100.
        const size_t column = a % SheetRanksPerRow;
        const size_t row = a / SheetRanksPerRow;
        const float x = 12.0f + 84.0f * static_cast<float>(column);
        const float y = 8.0f + 92.0f * static_cast<float>(row);
        ArchiveArt::Draw(UiSkin::V(x, y, 64, 64), ranks[a]);
        ArchiveArt::Draw(UiSkin::V(x + 66, y + 36, 28, 28), ranks[a]);
        Gui::Label(UiSkin::V(x - 4, y + 64, 84, 20), Loc::T("rank." + std::string(ranks[a])),
                   *UiSkin::Styles().TinyCenter);
    }
    if (!Gui::IsRepaint()) {
        return;
    }
    for (int i = 0; i < SheetPostcards; ++i) {
        const int column = i % SheetPostcardsPerRow;
        const int row = i / SheetPostcardsPerRow;
        const Rect r =
            UiSkin::V(12.0f + 116.0f * static_cast<float>(column), 196.0f + 76.0f * static_cast<float>(row), 110, 70);
        Gui::DrawTexture(r, *PostcardArt::Thumbnail(cards[static_cast<size_t>(i)], ""));
    }
    static constexpr std::array<std::string_view, 5> Themes{"", "theme_dawn", "theme_dusk", "theme_storm",
                                                            "theme_paper"};
    for (size_t t = 0; t < Themes.size(); ++t) {
        const Rect r = UiSkin::V(12.0f + 184.0f * static_cast<float>(t), 356, 176, 110);
        // Cards 12 to 15 share the last rarity and differ in weather; the fifth theme wraps round
        // to card 12.
        Gui::DrawTexture(r, *PostcardArt::Detail(cards[12 + t % 4], Themes[t]));
    }
}

}  // namespace

// Name and held type must both match before std::get runs, since it throws on the wrong
// alternative. The tab number is passed on without a range check.
bool GfxSet(ArchiveScreen& target, std::string_view field, const Value& value) {
    if (field == "_tab" && std::holds_alternative<int32_t>(value)) {
        target.SetTab(std::get<int32_t>(value));
        return true;
    }
    if (field == "_practiceView" && std::holds_alternative<bool>(value)) {
        target.SetPracticeView(std::get<bool>(value));
        return true;
    }
    if (!std::holds_alternative<std::optional<std::string>>(value)) {
        return false;
    }
    const std::optional<std::string>& text = std::get<std::optional<std::string>>(value);
    if (field == "_selected") {
        // Passes "none" through as no selection, whereas the page and the codex kind below turn it
        // into an empty string.
        target.SetSelected(text);
        return true;
    }
    if (field == "_page") {
        target.SetPage(text.value_or(""));
        return true;
    }
    if (field == "_codexKind") {
        target.SetCodexKind(text.value_or(""));
        return true;
    }
    return false;
}

// The challenges and postcards are written only for the veteran; a new player's fill leaves both
// lists as the session had them.
void GfxFill(OnlineSession& session, bool full) {
    session.Archive = Snapshot(full);
    FillEntries(session, full);
    if (full) {
        FillChallenges(session);
        session.ArchivePostcards = GfxPostcards(FullPostcards);
    }
}

// A count of zero or less gives an empty list; the clamp keeps a negative count from becoming a
// huge reserve.
std::vector<ArchivePostcardView> GfxPostcards(int count) {
    const std::vector<std::string>& maps = ArchiveCatalog::OfficialMaps();
    std::vector<ArchivePostcardView> cards;
    cards.reserve(static_cast<size_t>(std::max(count, 0)));
    for (int i = 0; i < count; ++i) {
        ArchivePostcardView v;
        v.Id = "pc" + std::to_string(i + 1);
        // Guards the modulo against a division by zero when there are no maps; the slug then keeps
        // its default.
        if (!maps.empty()) {
            v.MapSlug = maps[static_cast<size_t>(i) % maps.size()];
        }
        v.WeatherCode = std::string(SmokeRunner::GfxWeathers[static_cast<size_t>(i % 4)]);
        // Rarity changes every second card and weather every card, so the pairs repeat after
        // eight: card index 6 has weather 2 and rarity 3, and so has index 14.
        v.Rarity = std::string(SmokeRunner::GfxRarities[static_cast<size_t>((i / 2) % 4)]);
        v.StampCode = "finish";
        v.Mode = i % 3 == 0 ? "teams" : "freeforall";
        v.PlayerCount = 4;
        // Stays within 1 to 4 to fit the player count above.
        v.Placement = i % 4 + 1;
        v.ArgsPlacement = v.Placement;
        v.Points = 120 - 7 * i;
        v.HeadlineCode = "postcard.headline.finish";
        v.ArgsKills = i % 3;
        // One digit completes the two-digit day, so i % 10 keeps the timestamp well formed; index
        // 10 shares its time with index 0.
        v.CreatedAt = "2026-12-1" + std::to_string(i % 10) + "T10:00:00Z";
        cards.push_back(std::move(v));
    }
    return cards;
}

std::function<void()> GfxSheet() {
    std::vector<ArchivePostcardView> cards = GfxPostcards(SheetPostcards);
    for (int i = 0; i < SheetPostcards; ++i) {
        ArchivePostcardView& card = cards[static_cast<size_t>(i)];
        // Replaces the repeating pairs with a full grid: index 6 becomes rarity 1 with weather 2,
        // and no pair occurs twice.
        card.Rarity = std::string(SmokeRunner::GfxRarities[static_cast<size_t>(i / 4)]);
        card.WeatherCode = std::string(SmokeRunner::GfxWeathers[static_cast<size_t>(i % 4)]);
    }
    // The callable owns the cards, so it can be drawn long after this function has returned.
    return [cards = std::move(cards)] { DrawSheet(cards); };
}

}  // namespace tarvik::GfxArchive
