// The postcards tab: the chosen postcard large with its caption and export, the paged thumbnails, and the cycle
// through the owned postcard themes.
#include <algorithm>
#include <string>
#include <vector>

#include "client/app/archive/archive_gui.h"
#include "client/app/archive/archive_screen.h"
#include "client/app/archive/archive_screen_text.h"
#include "client/app/archive/art/postcard_art.h"
#include "client/app/archive/art/postcard_share.h"
#include "client/match/maps/map_catalog.h"
#include "client/services/archive/archive_postcard_view.h"
#include "client/services/archive/archive_snapshot.h"
#include "client/services/online/online_session.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/gui/gui.h"
#include "host/render/gpu/texture.h"
#include "host/system/platform.h"

namespace tarvik {

namespace {

// Entries in the snapshot's cosmetics carry their kind in front of the code, so "theme:dusk" is
// the theme "dusk". The bare code is what the equipped theme is compared with and what is sent
// when equipping.
constexpr std::string_view ThemePrefix = "theme:";
// Width over height: a card 320 wide is 200 high.
constexpr float CardAspect = 1.6f;
constexpr Color SelectFill{0.3f, 0.65f, 0.9f, 0.18f};
constexpr Color SelectFrame{0.35f, 0.8f, 1.0f, 1.0f};
constexpr Color PictureShadow{0.0f, 0.0f, 0.0f, 0.45f};
constexpr Color AlbumShadow{0.0f, 0.0f, 0.0f, 0.4f};
constexpr float AlbumTilt = -4.0f;
constexpr float HeadlineH = 24.0f;
constexpr float CaptionLineH = 22.0f;
// The export button's row below the caption: the gap above the button, then the button.
constexpr float ButtonGap = 4.0f;
constexpr float ButtonH = 36.0f;
constexpr float ButtonRowH = ButtonGap + ButtonH;
// Between the save note and the thumbnails beside it.
constexpr float NoteGap = 6.0f;
constexpr size_t PostcardsPerPageSlots = ArchiveScreen::PostcardsPerPage;
// The album's grid: its rows times its columns make a page.
constexpr int AlbumColumns = 3;
constexpr int AlbumRows = 3;
// Thumbnails are placed by i % AlbumColumns and i / AlbumColumns, and the pager sits right below
// AlbumRows rows. A page larger than the grid would draw its extra row over the pager.
static_assert(AlbumColumns * AlbumRows == ArchiveScreen::PostcardsPerPage);

// Label cache slots of the tab, after the screen's postcard base.
enum PostcardLabel : size_t {
    Summary,
    ThemeButton,
    Headline,
    HeadlineFit,
    PlaceLine,
    DetailLine,
    ModeLine,
    SaveButton,
    NoteLine,
    PostcardPager,
    Rarity,
    // Rarity is the first of a run of slots, one per thumbnail on the page, so nothing may be
    // numbered between it and this end mark. With nine per page the run is 10 to 18 and the end
    // mark is 19.
    PostcardLabels = Rarity + PostcardsPerPageSlots,
};
static_assert(PostcardLabels <= 64, "the postcard tab's labels fit its range of the cache");

// i is the position within a run such as Rarity and stays 0 for a single label.
size_t PostcardAt(size_t label, size_t i = 0) {
    return static_cast<size_t>(ArchiveScreen::PostcardLabelBase) + label + i;
}

using Inputs = ArchiveLabelCache::Inputs;

// Moves each channel, alpha included, the fraction t of its way to 1. A channel of 0.2 with t =
// 0.25 becomes 0.2 + 0.8 * 0.25 = 0.4; t = 0 keeps the color and t = 1 gives opaque white.
Color TowardsWhite(Color c, float t) {
    return Color{c.R + (1 - c.R) * t, c.G + (1 - c.G) * t, c.B + (1 - c.B) * t, c.A + (1 - c.A) * t};
}

bool OnPhone() {
    // Phones share a picture through the platform's share sheet; everywhere else it is saved.
    return Platform::Kind() == PlatformKind::Android;
}

/// Where the map's name is unknown the server's slug is shown, as literal text.
std::string MapName(std::string_view slug) {
    return ArchiveScreenText::Literal(MapCatalog::DisplayName(slug));
}

}  // namespace

// Draws one line and moves ly past it, or returns false with ly unchanged and make unused when the
// line would end below limit. A line ending exactly on limit still fits: with ly 100 and limit 122
// it is drawn and ly becomes 122, and the next call returns false.
template <class Make>
bool ArchiveScreen::CaptionLine(size_t slot, const ArchiveLabelCache::Inputs& inputs, float x, float& ly, float w,
                                float limit, Color color, Make&& make) {
    if (ly + CaptionLineH > limit) {
        return false;
    }
    // The inputs stand for the text in the cache, so a caller has to list every value that make
    // reads; a value left out could change without the line following.
    CachedFitted(slot, inputs, UiSkin::V(x, ly, w, CaptionLineH), ArchiveGui::Tinted(UiSkin::Styles().Small, color),
                 std::forward<Make>(make));
    ly += CaptionLineH;
    return true;
}

// Input is handled while drawing. The selected card and the page are settled before the thumbnails
// and the pager are drawn, so a click on either changes only the stored choice and shows on the
// next draw.
void ArchiveScreen::DrawPostcards(float x, float y, float pw, float bodyH, const ArchiveSnapshot& snap) {
    const UiStyles& styles = UiSkin::Styles();
    Gui::Label(
        UiSkin::V(x + 16, y, pw - 340, 26),
        CachedText(PostcardAt(Summary),
                   Inputs().Add(static_cast<int64_t>(snap.PostcardsTotal)).Add(static_cast<int64_t>(snap.PostcardSets)),
                   [&] { return Loc::F("archive.postcards.summary", snap.PostcardsTotal, snap.PostcardSets); }),
        *styles.LabelBold);
    // The member vector is reused so that its capacity survives between draws. It holds views into
    // the snapshot's cosmetics, which are valid only while those strings are, so it is refilled
    // here before each use.
    std::vector<std::string_view>& themes = _ownedThemes;
    themes.clear();
    for (const std::string& entry : snap.Cosmetics) {
        if (entry.starts_with(ThemePrefix)) {
            themes.push_back(std::string_view(entry).substr(ThemePrefix.size()));
        }
    }
    const std::string_view theme = snap.Theme ? std::string_view(*snap.Theme) : std::string_view();
    if (!themes.empty()) {
        const Rect r = UiSkin::R(x + pw - 320, y - 4, 304, 36);
        const ArchiveLabelCache::Label& label =
            FitOnce(PostcardAt(ThemeButton), Inputs().Add(theme), r.Width, styles.Button, [theme] {
                // The label names the theme in use, not the one a press would switch to.
                const std::string name = theme.empty() ? Loc::T("archive.theme.default") : CosmeticName("theme", theme);
                return Loc::T("archive.theme.cycle") + ": " + name;
            });
        if (_nav.Button(r, label.Text, *label.Style)) {
            const auto at = std::find(themes.begin(), themes.end(), theme);
            // A theme that is not among the owned ones, such as none at all, counts as position
            // -1, so the step lands on the first. With three themes, position 2 gives 3 % 3 = 0
            // and wraps around.
            const long p = at == themes.end() ? -1 : static_cast<long>(at - themes.begin());
            const auto next = static_cast<size_t>((p + 1) % static_cast<long>(themes.size()));
            _session->EquipTheme(std::string(themes[next]));
        }
    }
    const float ly = y + 40;
    const float bh = bodyH - 40;
    const std::vector<ArchivePostcardView>& cards = _session->ArchivePostcards;
    // The early return also protects the code below, which takes cards.front() and needs at least
    // one card.
    if (cards.empty()) {
        DrawEmptyAlbum(x, ly, pw, bh);
        return;
    }
    // The first card stands in when nothing is selected or the selected id is no longer in the
    // list. The pointer leads into the session's vector, and the thumbnail loop relies on that to
    // recognize the card by address.
    const ArchivePostcardView* sel = &cards.front();
    if (_selectedPostcardId) {
        for (const ArchivePostcardView& card : cards) {
            if (card.Id == *_selectedPostcardId) {
                sel = &card;
            }
        }
    }
    // Keeps 200 of the height for the caption and the button, within fixed limits. A bh of 400
    // gives a picture of 320 by 200; a bh of 300 would give 160 and is raised to 200 by 125.
    const float dw = std::clamp((bh - 200) * CardAspect, 200.0f, 372.0f);
    const float dh = dw / CardAspect;
    const Rect picture = UiSkin::V(x + 16, ly, dw, dh);
    ArchiveGui::Fill(Rect{picture.X + 4, picture.Y + 5, picture.Width, picture.Height}, PictureShadow);
    ArchiveGui::Tex(picture, PostcardArt::Detail(*sel, theme).get(), Color::White());

    // The grid takes what the picture leaves, 18 to its right and 16 short of the panel's edge.
    // With pw 800 and dw 320 it starts at x + 354 and is 430 wide.
    const float gx = x + 16 + dw + 18;
    const float gw = x + pw - 16 - gx;
    const float cw = gw / AlbumColumns;
    // The 44 held back is for the pager, which starts 4 below the last row and is 36 high, so it
    // ends at least 4 above the bottom of the body.
    const float rh = std::min(116.0f, (bh - 44) / AlbumRows);
    // The tighter of column and row decides the size; the 24 taken from the row leaves room for
    // the rarity line. With cw 143.3 and rh 116 the column allows 131.3 and the row 147.2, so the
    // thumbnail is 131.3 wide.
    const float tw = std::min(cw - 12, (rh - 24) * CardAspect);
    const float th = tw / CardAspect;
    const float xo = (cw - tw) / 2;
    // The note beside the export button may run on up to the first thumbnail's highlight.
    DrawPostcardCaption(x + 16, ly + dh + 10, dw, y + bodyH, gx + xo - 4 - NoteGap, *sel, snap);
    const int count = static_cast<int>(cards.size());
    // Rounds up, so that a partly filled last page counts: 10 cards give (10 + 8) / 9 = 2 pages,
    // and 18 cards also give 2.
    const int pages = std::max(1, (count + PostcardsPerPage - 1) / PostcardsPerPage);
    // The remembered page may lie past the end once the list has become shorter.
    _postcardPage = std::clamp(_postcardPage, 0, pages - 1);
    const float scale = UiSkin::Scale();
    for (int i = 0; i < PostcardsPerPage; ++i) {
        // Index in the whole list: on the second page, where _postcardPage is 1, position 2 is
        // card 11. The last page stops at the end of the list.
        const int k = PostcardsPerPage * _postcardPage + i;
        if (k >= count) {
            break;
        }
        const ArchivePostcardView& card = cards[static_cast<size_t>(k)];
        const int column = i % AlbumColumns;
        const int row = i / AlbumColumns;
        const float tx = gx + xo + cw * static_cast<float>(column);
        const float ty = ly + rh * static_cast<float>(row);
        const Rect hit = UiSkin::R(tx - 4, ty - 4, tw + 8, th + 26);
        // Called on its own line so that it runs for every thumbnail drawn, whatever the mouse
        // does; inside the condition below, a click would skip it.
        const bool focused = _nav.Next(hit);
        if (Gui::InvisibleButton(hit) || (focused && _nav.ConsumeActivate())) {
            _selectedPostcardId = card.Id;
        }
        if (&card == sel) {
            ArchiveGui::Fill(hit, SelectFill);
            ArchiveGui::Frame(hit, SelectFrame, std::max(2.0f, 2 * scale));
        }
        ArchiveGui::Tex(UiSkin::V(tx, ty, tw, th), PostcardArt::Thumbnail(card, theme).get(), Color::White());
        // The cache slot belongs to the position on the page, not to the card, so the rarity has
        // to be among the inputs for the text to follow when the page changes.
        Gui::Label(UiSkin::V(tx, ty + th + 2, tw, 18),
                   CachedText(PostcardAt(Rarity, static_cast<size_t>(i)), Inputs().Add(card.Rarity),
                              [&card] { return ArchiveScreenText::OfCode("archive.postcard.rarity.", card.Rarity); }),
                   *ArchiveGui::Tinted(styles.TinyCenter, TowardsWhite(PostcardArt::RarityColor(card.Rarity), 0.25f)));
    }
    if (pages >= 2) {
        const std::string& label =
            CachedText(PostcardAt(PostcardPager),
                       Inputs().Add(static_cast<int64_t>(_postcardPage)).Add(static_cast<int64_t>(pages)),
                       [&] { return std::to_string(_postcardPage + 1) + " / " + std::to_string(pages); });
        const int d =
            _nav.Stepper(UiSkin::R(gx + gw / 2 - 100, ly + AlbumRows * rh + 4, 200, 36), label, *styles.SmallCenter);
        if (d != 0) {
            // In C++ the remainder of a negative number is negative, hence the added pages: one
            // step back from page 0 of 3 gives (-1 + 3) % 3 = 2.
            _postcardPage = ((_postcardPage + d) % pages + pages) % pages;
        }
    }
}

void ArchiveScreen::DrawEmptyAlbum(float x, float y, float pw, float avail) {
    const UiStyles& styles = UiSkin::Styles();
    // The 90 is the 16 above the picture plus the 74 down to the end of the last text line, so at
    // full height the block ends exactly at avail.
    const float w = std::min(300.0f, (avail - 90) * CardAspect);
    const float h = w / CardAspect;
    const float t = y + 16;
    const Rect r = UiSkin::V(x + (pw - w) / 2, t, w, h);
    // Filled before the rotation is set, so the shadow stays level and only the picture tilts.
    ArchiveGui::Fill(Rect{r.X + 6, r.Y + 8, r.Width, r.Height}, AlbumShadow);
    // The rotation applies to whatever is drawn until the matrix is put back; without that the two
    // texts below would tilt too.
    const glm::mat3 before = Gui::Matrix();
    Gui::RotateAroundPivot(AlbumTilt, glm::vec2{r.X + r.Width / 2, r.Y + r.Height / 2});
    ArchiveGui::Tex(r, PostcardArt::Empty().get(), Color::White());
    Gui::SetMatrix(before);
    Gui::Label(UiSkin::V(x + 16, t + h + 20, pw - 32, 28), "<b>" + Loc::T("archive.postcards.empty_title") + "</b>",
               *styles.CenterBold);
    Gui::Label(UiSkin::V(x + 16, t + h + 50, pw - 32, 24), Loc::T("archive.postcards.empty"),
               *ArchiveGui::Tinted(styles.SmallCenter, ArchiveGui::Muted));
}

void ArchiveScreen::DrawPostcardCaption(float x, float ly, float w, float bottom, float noteRight,
                                        const ArchivePostcardView& sel, const ArchiveSnapshot& snap) {
    const UiStyles& styles = UiSkin::Styles();
    // Built even when there is no room to draw it, because sharing the picture passes it along as
    // text.
    const std::string& headline =
        CachedText(PostcardAt(Headline),
                   Inputs()
                       .Add(sel.HeadlineCode)
                       .Add(sel.StampCode)
                       .Add(static_cast<int64_t>(sel.ArgsPlacement))
                       .Add(static_cast<int64_t>(sel.ArgsKills)),
                   [&sel] {
                       std::string key = sel.HeadlineCode;
                       // A card without a headline of its own takes the one for its stamp, and
                       // without a stamp "postcard.headline.finish".
                       if (key.empty()) {
                           key = "postcard.headline." + (sel.StampCode.empty() ? std::string("finish") : sel.StampCode);
                       }
                       return ArchiveScreenText::Literal(Loc::F(key, sel.ArgsPlacement, sel.ArgsKills));
                   });
    // On a short body the export button is pulled up to end at the bottom, and the caption keeps the lines that end
    // above the button's top and leaves out the rest, in their order, so that neither the button nor the panel's edge
    // cuts through a line. The gap above the button is what room is left.
    const float limit = bottom - ButtonH;
    // Once fits turns false it stays false, and the && in front of each later line skips it. A
    // shorter line can therefore not slip in after one that was left out.
    bool fits = ly + HeadlineH <= limit;
    if (fits) {
        CachedFitted(PostcardAt(HeadlineFit), Inputs().Add(headline), UiSkin::V(x, ly, w, HeadlineH), styles.LabelBold,
                     [&headline] { return headline; });
        ly += 26;
    }

    const std::string_view disaster = sel.DisasterCode ? std::string_view(*sel.DisasterCode) : std::string_view();
    fits = fits && CaptionLine(PostcardAt(PlaceLine),
                               Inputs().Add(sel.MapSlug).Add(sel.WeatherCode).Add(disaster).Add(sel.CreatedAt), x, ly,
                               w, limit, ArchiveGui::Muted, [&] {
                                   std::string place = MapName(sel.MapSlug);
                                   // "off" is a weather code that stands for no weather and is
                                   // left out just like an empty one.
                                   if (!sel.WeatherCode.empty() && sel.WeatherCode != "off") {
                                       place += " · " + ArchiveScreenText::OfCode("archive.weather.", sel.WeatherCode);
                                   }
                                   if (!disaster.empty()) {
                                       place += " · " + ArchiveScreenText::OfCode("archive.disaster.", disaster);
                                   }
                                   const std::string date = ArchiveScreenText::DatePart(sel.CreatedAt);
                                   if (!date.empty()) {
                                       place += " · " + date;
                                   }
                                   return place;
                               });
    fits =
        fits && CaptionLine(PostcardAt(DetailLine),
                            Inputs()
                                .Add(static_cast<int64_t>(sel.Placement))
                                .Add(static_cast<int64_t>(sel.PlayerCount))
                                .Add(static_cast<int64_t>(sel.Points)),
                            x, ly, w, limit, Color::White(), [&sel] {
                                return Loc::F("archive.postcards.detail", sel.Placement, sel.PlayerCount, sel.Points);
                            });
    if (fits) {
        CaptionLine(PostcardAt(ModeLine), Inputs().Add(sel.Mode).Add(sel.Rarity).Add(sel.StampCode), x, ly, w, limit,
                    TowardsWhite(PostcardArt::RarityColor(sel.Rarity), 0.3f), [&sel] {
                        // Any mode other than "teams" is shown as free for all.
                        return Loc::T(sel.Mode == "teams" ? "archive.postcards.mode_teams"
                                                          : "archive.postcards.mode_freeforall") +
                               " · " + ArchiveScreenText::OfCode("archive.postcard.rarity.", sel.Rarity) + " · " +
                               ArchiveScreenText::OfCode("archive.postcard.stamp.", sel.StampCode);
                    });
    }

    // With bottom 500 and ly 466 after the headline, 466 + 40 passes the bottom, so the row starts
    // at 460 and the button fills 464 to 500. With ly 448 it follows the text and starts at 452.
    float by = ly + ButtonRowH > bottom ? bottom - ButtonRowH : ly;
    by += ButtonGap;
    const bool share = OnPhone();
    const std::string_view theme = snap.Theme ? std::string_view(*snap.Theme) : std::string_view();
    const std::string& saveLabel =
        CachedText(PostcardAt(SaveButton), Inputs().Add(static_cast<int64_t>(share)),
                   [share] { return Loc::T(share ? "archive.postcard.share_png" : "archive.postcard.save_png"); });
    if (_nav.Button(UiSkin::R(x, by, 170, ButtonH), saveLabel, *styles.Button)) {
        std::string fileName;
        // The picture is written to a file on phones too, since sharing works from that file. An
        // empty path means that writing failed.
        const std::string path = PostcardArt::SavePngFullPath(sel, theme, fileName);
        if (path.empty()) {
            _postcardNote = Loc::T("archive.postcard.save_failed");
        } else if (share && PostcardShare::SharePng(path, Loc::T("archive.postcard.share_subject"), headline)) {
            _postcardNote = Loc::T("archive.postcard.shared");
        } else {
            _postcardNote = Loc::F("archive.postcard.saved", ArchiveScreenText::Literal(fileName));
        }
    }
    // The note is kept in a member, so it stays on screen over later draws until another export
    // replaces it. Standing after the button, it shows in the same draw as the press.
    if (_postcardNote && !_postcardNote->empty()) {
        const std::string& note = *_postcardNote;
        // The 178 is the button's 170 and a gap of 8. With w 320 and noteRight 334 to the right of
        // x, the note gets 334 - 178 = 156; w is the least that is counted on.
        CachedFitted(PostcardAt(NoteLine), Inputs().Add(note),
                     UiSkin::V(x + 178, by, std::max(w, noteRight - x) - 178, ButtonH),
                     ArchiveGui::Tinted(styles.Tiny, ArchiveGui::Muted), [&note] { return note; });
    }
}

}  // namespace tarvik
