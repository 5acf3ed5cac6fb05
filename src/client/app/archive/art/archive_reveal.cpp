/*
 * Turns a match's discovery into finished texts and chips once, then animates them on each draw
 * from the time passed since that build. Draw compares the discovery with the last one built,
 * calls Build if they differ, places the pills and as many chip rows as fit, and passes each
 * visible chip to DrawChip. Chips are collected in the order postcard, medals, stamps, pages, so
 * the limit of four cuts from the end of that order. DrawChip reads the "new" text that Build
 * stores in the shared state, so a build has to come first.
 */
#include "client/app/archive/art/archive_reveal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "client/app/archive/archive_gui.h"
#include "client/app/archive/art/archive_icons.h"
#include "client/app/archive/art/postcard_art.h"
#include "client/services/archive/archive_discovery.h"
#include "client/ui/kit/literal_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/render/gpu/texture.h"

namespace tarvik::ArchiveReveal {
namespace {

constexpr int MaxChips = 4;
constexpr int ChipColumns = 2;
constexpr float PillH = 22;
constexpr float XpPillW = 150;
constexpr float LevelPillX = 158;
constexpr float LevelPillW = 130;
constexpr float PillsH = 28;
// A chip of 40 units plus a gap of 6. The row count in Draw adds the same 6, so the two have to
// change together.
constexpr float RowPitch = ChipH + 6;
// Entrance progress per second: a chip takes 1/4 s to arrive. With the stagger of 0.12 s the
// fourth one starts at 0.36 s and is in place at 0.61 s.
constexpr float EntranceRate = 4;
constexpr float SlideIn = 24;
constexpr float LevelUpPulseHz = 1.5f;
constexpr float Pi = std::numbers::pi_v<float>;

/// What the chips were built from: a discovery is the same one only when its address and its contents agree, so
/// a new discovery that reuses a freed one's memory still rebuilds.
struct Built {
    // Only compared, never dereferenced, so it may outlive the discovery it points to.
    const ArchiveDiscovery* Address = nullptr;
    std::string MatchId;
    int32_t Xp = 0;
    int32_t LevelsGained = 0;
    std::optional<std::string> PostcardId;
    // The lengths of the three lists added up; their items are not compared one by one.
    size_t Gains = 0;

    [[nodiscard]] bool Same(const ArchiveDiscovery& d) const {
        return Address == &d && MatchId == d.MatchId && Xp == d.Xp && LevelsGained == d.LevelsGained &&
               PostcardId == d.PostcardId && Gains == d.MedalTiers.size() + d.NewStamps.size() + d.Pages.size();
    }
};

struct State {
    std::vector<Chip> Chips;
    // Empty until the first Build, which makes the first Draw build whatever it is given.
    std::optional<Built> From;
    std::string Xp;
    std::optional<std::string> LevelUp;
    std::string New;
    // When the last Build ran. Kept as a double so that the subtraction in Draw happens before
    // anything is narrowed to float.
    double Start = 0;

    State() { Chips.reserve(MaxChips); }
};

State& S() {
    static State state;
    return state;
}

std::string Bold(const std::string& text) {
    return "<b>" + text + "</b>";
}

// The default covers tier 0 and any tier outside 1 to 3, so an unexpected value still gets a
// colour.
Color MedalAccent(int tier) {
    switch (tier) {
        case 1:
            return {0.82f, 0.52f, 0.30f, 1};
        case 2:
            return {0.82f, 0.87f, 0.93f, 1};
        case 3:
            return {0.99f, 0.79f, 0.30f, 1};
        default:
            return {0.46f, 0.52f, 0.60f, 1};
    }
}

// Any other kind, the empty one included, is looked up as a shell.
std::string StampName(std::string_view kind, const std::string& code) {
    if (kind == "disaster") {
        return Loc::T("archive.disaster." + code);
    }
    if (kind == "persona") {
        return Loc::T("archive.persona." + code);
    }
    return Loc::T("weapon." + code + ".name");
}

}  // namespace

// Replaces everything left from the previous discovery. Calling it again with the same one also
// restarts the entrance, because Start is set anew.
void Build(const ArchiveDiscovery& d) {
    State& s = S();
    s.From = Built{.Address = &d,
                   .MatchId = d.MatchId,
                   .Xp = d.Xp,
                   .LevelsGained = d.LevelsGained,
                   .PostcardId = d.PostcardId,
                   .Gains = d.MedalTiers.size() + d.NewStamps.size() + d.Pages.size()};
    s.Start = Time::UnscaledNow();
    s.Chips.clear();
    s.Xp = Bold(Loc::F("archive.reveal_xp", d.Xp));
    // Cleared first, since the previous discovery may have gained a level and this one may not;
    // Draw shows the pill whenever the text is present.
    s.LevelUp.reset();
    if (d.LevelsGained >= 1) {
        s.LevelUp = Bold(Loc::T("archive.reveal_levelup"));
    }
    s.New = Bold(Loc::T("archive.reveal.new"));
    // Codes come from the server: the labels print them as they stand, never as markup.
    if (d.PostcardId && !d.PostcardId->empty()) {
        Chip chip;
        chip.Kind = ChipKind::Postcard;
        // A missing rarity counts as common. The same value picks the label text here and the
        // accent colour in DrawChip.
        const std::string rarity = d.PostcardRarity.value_or("common");
        chip.Card.Id = "reveal:" + *d.PostcardId;
        chip.Card.Rarity = rarity;
        chip.Card.StampCode = d.PostcardStamp.value_or("finish");
        chip.Card.WeatherCode = "off";
        chip.Label = LiteralText::Of(Loc::F("archive.reveal_postcard", Loc::T("archive.postcard.rarity." + rarity)));
        s.Chips.push_back(std::move(chip));
    }
    for (const ArchiveMedalGain& medal : d.MedalTiers) {
        // Checked before each push, here and in the two loops below, so the total stays at four.
        // After a postcard and three medals no stamp or page gets in.
        if (s.Chips.size() >= MaxChips) {
            break;
        }
        Chip chip;
        chip.Kind = ChipKind::Medal;
        chip.Code = medal.Code;
        chip.Tier = medal.Tier;
        chip.Label = LiteralText::Of(Loc::F("archive.reveal_medal", Loc::T("archive.medal." + medal.Code),
                                            Loc::T("archive.tier." + std::to_string(medal.Tier))));
        s.Chips.push_back(std::move(chip));
    }
    for (const ArchiveStampGain& stamp : d.NewStamps) {
        if (s.Chips.size() >= MaxChips) {
            break;
        }
        Chip chip;
        chip.Kind = ChipKind::Stamp;
        chip.Code = stamp.Code;
        // An empty kind becomes "shell", while StampName receives the raw kind and reaches the
        // same result through its last branch.
        chip.StampKind = stamp.Kind.empty() ? "shell" : stamp.Kind;
        chip.Name = StampName(stamp.Kind, stamp.Code);
        chip.Label = LiteralText::Of(Loc::F("archive.reveal_stamp", chip.Name));
        s.Chips.push_back(std::move(chip));
    }
    for (const std::string& page : d.Pages) {
        if (s.Chips.size() >= MaxChips) {
            break;
        }
        Chip chip;
        chip.Kind = ChipKind::Page;
        chip.Code = page;
        chip.Label = LiteralText::Of(Loc::F("archive.reveal_page", Loc::T("archive.page." + page)));
        s.Chips.push_back(std::move(chip));
    }
}

// A null discovery draws nothing and leaves y as it was. Otherwise y moves past the pills even
// when no chip fits.
void Draw(float x, float& y, float w, float maxY, const ArchiveDiscovery* d) {
    if (d == nullptr) {
        return;
    }
    State& s = S();
    if (!s.From || !s.From->Same(*d)) {
        Build(*d);
    }
    const auto now = static_cast<float>(Time::UnscaledNow());
    ArchiveGui::Pill(UiSkin::V(x, y, XpPillW, PillH), s.Xp, {0.18f, 0.32f, 0.5f, 0.95f}, Color::White());
    if (s.LevelUp) {
        // Maps the sine from -1..1 to an opacity of 0.75..1, so the pill pulses without fading
        // out.
        const float a = (std::sin(now * LevelUpPulseHz * 2.0f * Pi) * 0.5f + 0.5f) * 0.25f + 0.75f;
        ArchiveGui::Pill(UiSkin::V(x + LevelPillX, y, LevelPillW, PillH), *s.LevelUp, {0.98f, 0.76f, 0.3f, a},
                         ArchiveGui::Ink);
    }
    y += PillsH;
    // The last row needs no gap below it, hence the added 6. With 86 units left (86 + 6) / 46
    // gives 2 rows, with 85 only 1. A negative space is raised to 0.
    const int rows = std::max(static_cast<int>(std::floor((maxY - y + 6.0f) / RowPitch)), 0);
    const int n = std::min(static_cast<int>(s.Chips.size()), ChipColumns * rows);
    if (n == 0) {
        return;
    }
    const float columnW = (w - Gap) / static_cast<float>(ChipColumns);
    const auto elapsed = static_cast<float>(Time::UnscaledNow() - s.Start);
    for (int i = 0; i < n; ++i) {
        // The third chip (i = 2) at 0.3 s has c = (0.3 - 0.24) * 4 = 0.24. Its alpha is then 1 -
        // 0.76 * 0.76 = 0.42, it sits about 14 units right of its place, and its scale is about
        // 1.07. At c = 1 the offset is gone and the scale is back to 1.
        const float c = std::clamp((elapsed - Stagger * static_cast<float>(i)) * EntranceRate, 0.0f, 1.0f);
        if (c <= 0.0f) {
            continue;
        }
        const float alpha = 1.0f - (1.0f - c) * (1.0f - c);
        const int column = i % ChipColumns;
        const int row = i / ChipColumns;
        const Rect r = UiSkin::V(x + (columnW + Gap) * static_cast<float>(column) + (1.0f - alpha) * SlideIn,
                                 y + RowPitch * static_cast<float>(row), columnW, ChipH);
        DrawChip(r, s.Chips[static_cast<size_t>(i)], alpha, 1.0f + 0.1f * std::sin(c * Pi));
    }
    // Rounds up, so three chips take two rows. Chips still waiting for their turn count too, which
    // keeps content placed below from jumping during the entrance.
    const int rowsUsed = (n + ChipColumns - 1) / ChipColumns;
    y += RowPitch * static_cast<float>(rowsUsed);
}

void DrawChip(const Rect& r, const Chip& c, float alpha, float scale) {
    const float s = UiSkin::Scale();
    const Color oldTint = Gui::Tint();
    const glm::mat3 oldMatrix = Gui::Matrix();
    // Multiplying into the current tint fades every part of the chip together and respects a fade
    // already set by the caller.
    Gui::SetTint({oldTint.R, oldTint.G, oldTint.B, oldTint.A * alpha});
    if (std::abs(scale - 1.0f) > 1e-4f) {
        // Scaling around the centre makes the chip swell evenly in place; around the origin it
        // would shift as well.
        Gui::ScaleAroundPivot({scale, scale}, {r.X + r.Width / 2.0f, r.Y + r.Height / 2.0f});
    }
    ArchiveGui::Fill(r, {0.06f, 0.11f, 0.2f, 0.95f});
    Color accent = ArchiveGui::Green;
    if (c.Kind == ChipKind::Postcard) {
        accent = PostcardArt::RarityColor(c.Card.Rarity);
    } else if (c.Kind == ChipKind::Medal) {
        accent = MedalAccent(c.Tier);
    }
    // The stripe is 3 units wide but at least 2 pixels, so it stays visible at small scales: at
    // 0.5 it would otherwise be 1.5.
    ArchiveGui::Fill({r.X, r.Y, std::max(2.0f, 3.0f * s), r.Height}, accent);
    // Leaves 4 units above and below the icon. A 40-unit chip has a 32-unit icon, and a postcard
    // is 1.6 times as wide, about 51.
    const float h = r.Height - 8.0f * s;
    const float iconX = r.X + 8.0f * s;
    const float iconY = r.Y + 4.0f * s;
    float iconW = h;
    switch (c.Kind) {
        case ChipKind::Postcard:
            iconW = 1.6f * h;
            ArchiveGui::Tex({iconX, iconY, iconW, h}, PostcardArt::Thumbnail(c.Card, "").get(), Color::White());
            break;
        case ChipKind::Stamp:
            ArchiveIcons::DrawEntry({iconX, iconY, h, h}, c.StampKind, c.Code, c.Name, true);
            break;
        case ChipKind::Medal:
            ArchiveIcons::DrawMedal({iconX, iconY, h, h}, c.Tier, false);
            break;
        case ChipKind::Page:
            ArchiveGui::Tex({iconX, iconY, h, h}, ArchiveIcons::Check().get(), Color::White());
            break;
    }
    const bool medal = c.Kind == ChipKind::Medal;
    const float right = r.X + r.Width;
    if (!medal) {
        ArchiveGui::Pill({right - 40.0f * s - 4.0f * s, r.Y + 4.0f * s, 40.0f * s, 16.0f * s}, S().New,
                         ArchiveGui::Gold, ArchiveGui::Ink);
    }
    const float iconRight = iconX + iconW;
    // The 16 units are 8 on either side of the label, and 40 more are kept for the tag where there
    // is one. The label then ends 48 units from the right edge, 4 short of the tag.
    const float labelW = right - iconRight - 16.0f * s - (medal ? 0.0f : 40.0f * s);
    TextFit::StylePtr fitted;
    const std::string label = TextFit::Fit(UiSkin::Styles().SmallBold, c.Label, labelW, fitted);
    Gui::Label({iconRight + 8.0f * s, r.Y, labelW, r.Height}, label, *fitted);
    // Both saved values must be put back, or the next chip would start out with this one's scale
    // and fade.
    Gui::SetMatrix(oldMatrix);
    Gui::SetTint(oldTint);
}

// A live reference: the next Build changes the contents behind it.
const std::vector<Chip>& Chips() {
    return S().Chips;
}

// Also forgets the last discovery, so the next Draw rebuilds even for the same one.
void ResetForTests() {
    S() = State{};
}

}  // namespace tarvik::ArchiveReveal
