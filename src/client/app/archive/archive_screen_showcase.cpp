// The showcase tab: the pending public choice of medal, title and postcard, previewed and saved.
#include <algorithm>
#include <string>
#include <vector>

#include "client/app/archive/archive_gui.h"
#include "client/app/archive/archive_screen.h"
#include "client/app/archive/archive_screen_text.h"
#include "client/app/archive/art/archive_art.h"
#include "client/app/archive/art/postcard_art.h"
#include "client/match/maps/map_catalog.h"
#include "client/services/archive/archive_catalog.h"
#include "client/services/archive/archive_medal_view.h"
#include "client/services/archive/archive_postcard_view.h"
#include "client/services/archive/archive_snapshot.h"
#include "client/services/online/online_session.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/gui/gui.h"
#include "host/render/gpu/texture.h"

namespace tarvik {

namespace {

// Marks the cosmetics that are titles; TitleOptions strips it, so the pending title is a bare
// code.
constexpr std::string_view TitlePrefix = "title:";
constexpr Color FadedEmpty{1.0f, 1.0f, 1.0f, 0.35f};
// Where the save button ends below the top of the body.
constexpr float SaveBottom = 372;

// Label cache slots of the tab, after the screen's showcase base.
enum ShowcaseLabel : size_t {
    RankLine,
    MedalLine,
    TitleLine,
    ViewsLine,
    NoneLabel,
    // SlotName and SlotValue each start a run of three, in the order medal, title, postcard. The +
    // 3 in the following values keeps the runs from overlapping, so a fourth row would need both
    // widened.
    SlotName,
    SlotValue = SlotName + 3,
    PublicButton = SlotValue + 3,
    SaveButton,
    HintLine,
    ShowcaseLabels,
};
static_assert(ShowcaseLabels <= 16, "the showcase tab's labels fit its range of the cache");

size_t ShowcaseAt(size_t label, size_t i = 0) {
    return static_cast<size_t>(ArchiveScreen::ShowcaseLabelBase) + label + i;
}

using Inputs = ArchiveLabelCache::Inputs;

// A missing slot and an empty one give the same text, just as Chosen treats both as no choice.
std::string_view SlotText(const std::optional<std::string>& slot) {
    return slot ? std::string_view(*slot) : std::string_view();
}

// True also guarantees that the slot can be dereferenced, which the callers rely on.
bool Chosen(const std::optional<std::string>& slot) {
    return slot.has_value() && !slot->empty();
}

}  // namespace

// Steps through the options with wrapping and stores the empty option as no value. With {"", "a",
// "b"}, a step back from nothing gives (-1 + 3) % 3 = 2, so "b", and a step forward from "b" gives
// 0 and clears the slot.
void ArchiveScreen::Cycle(std::optional<std::string>& current, const std::vector<std::string>& options, int dir) {
    const auto n = static_cast<int>(options.size());
    // Keeps the remainder below from dividing by zero.
    if (n == 0) {
        current.reset();
        return;
    }
    const std::string value = current.value_or("");
    const auto at = std::find(options.begin(), options.end(), value);
    // A value that is no longer offered counts as position 0, the place of "none" in the lists
    // built here, so a step forward leads to the first real choice.
    const int p = at == options.end() ? 0 : static_cast<int>(at - options.begin());
    const std::string& next = options[static_cast<size_t>(((p + dir) % n + n) % n)];
    if (next.empty()) {
        current.reset();
    } else {
        current = next;
    }
}

// The leading empty string is the "none" that Cycle turns into a cleared slot. Medals still at
// tier 0 are not offered.
std::vector<std::string> ArchiveScreen::MedalOptions(const ArchiveSnapshot& snap) {
    std::vector<std::string> options{""};
    for (const ArchiveMedalView& m : snap.Medals) {
        if (m.Tier > 0) {
            options.push_back(m.Code);
        }
    }
    return options;
}

// Titles come from two sources: title cosmetics first, then medals of tier 3 and up, whose own
// code serves as the title. TitleName tells the two apart again.
std::vector<std::string> ArchiveScreen::TitleOptions(const ArchiveSnapshot& snap) {
    std::vector<std::string> options{""};
    for (const std::string& entry : snap.Cosmetics) {
        if (entry.starts_with(TitlePrefix)) {
            options.push_back(entry.substr(TitlePrefix.size()));
        }
    }
    for (const ArchiveMedalView& m : snap.Medals) {
        // A code listed twice would trap Cycle, which looks up the first match. In {"", "a", "b",
        // "a", "c"} a step from "b" reaches the second "a", is then found at position 1 and goes
        // back to "b", so "c" is never reached going forward.
        if (m.Tier >= 3 && std::find(options.begin(), options.end(), m.Code) == options.end()) {
            options.push_back(m.Code);
        }
    }
    return options;
}

// Offers ids rather than names, since cards may share a map and a rarity; PostcardSlotLabel turns
// the id into text.
std::vector<std::string> ArchiveScreen::PostcardOptions() const {
    std::vector<std::string> options{""};
    for (const ArchivePostcardView& card : _session->ArchivePostcards) {
        options.push_back(card.Id);
    }
    return options;
}

std::string ArchiveScreen::TitleName(std::string_view code) {
    // The catalog is asked first, so a code known both as a title and as a medal is shown with the
    // title's name.
    if (ArchiveCatalog::TryGetCosmetic("title", code) != nullptr) {
        return ArchiveScreenText::OfCode("archive.cosmetic.title.", code);
    }
    return ArchiveScreenText::OfCode("archive.medal.", code);
}

// Gives 0 for a medal the snapshot does not have, the same as for one without a tier.
int32_t ArchiveScreen::MedalTierOf(const ArchiveSnapshot& snap, std::string_view code) {
    for (const ArchiveMedalView& m : snap.Medals) {
        if (m.Code == code) {
            return m.Tier;
        }
    }
    return 0;
}

// Null means nothing is chosen or the id is not in the session's list. The pointer leads into that
// list, so it should not be kept beyond the current draw.
const ArchivePostcardView* ArchiveScreen::FindPostcard(const std::optional<std::string>& id) const {
    if (!Chosen(id)) {
        return nullptr;
    }
    for (const ArchivePostcardView& card : _session->ArchivePostcards) {
        if (card.Id == *id) {
            return &card;
        }
    }
    return nullptr;
}

std::string ArchiveScreen::MedalSlotLabel(const ArchiveSnapshot& snap) const {
    if (!Chosen(_selMedal)) {
        return Loc::T("archive.showcase.none");
    }
    const ArchiveMedalView* last = nullptr;
    for (const ArchiveMedalView& m : snap.Medals) {
        if (m.Code == *_selMedal) {
            last = &m;
        }
    }
    if (last == nullptr) {
        // A chosen medal that the snapshot lacks still shows its name, without tier or progress.
        return ArchiveScreenText::OfCode("archive.medal.", *_selMedal);
    }
    // From tier 3 on, the text for a finished medal replaces the numbers; below that, a progress
    // of 12 with 20 as the next goal reads "12 / 20".
    const std::string progress = last->Tier >= 3 ? Loc::T("archive.medal_max")
                                                 : std::to_string(last->Progress) + " / " + std::to_string(last->Next);
    return Loc::F("archive.medal_row", ArchiveScreenText::OfCode("archive.medal.", last->Code),
                  Loc::T("archive.tier." + std::to_string(last->Tier)), progress);
}

std::string ArchiveScreen::TitleSlotLabel() const {
    return Chosen(_selTitle) ? TitleName(*_selTitle) : Loc::T("archive.showcase.none");
}

std::string ArchiveScreen::PostcardSlotLabel() const {
    const ArchivePostcardView* card = FindPostcard(_selPostcard);
    if (card == nullptr) {
        return Loc::T("archive.showcase.none");
    }
    return ArchiveScreenText::Literal(MapCatalog::DisplayName(card->MapSlug)) + " · " +
           ArchiveScreenText::OfCode("archive.postcard.rarity.", card->Rarity);
}

// The rows and the toggle change only the pending _sel fields, which the preview at the top reads.
// Nothing reaches the session until the save button is pressed.
void ArchiveScreen::DrawShowcase(float x, float y, float pw, float bodyH, const ArchiveSnapshot& snap) {
    const UiStyles& styles = UiSkin::Styles();
    // The saved choice is copied in once. Doing it on each draw would overwrite the pending choice
    // before it could be saved; clearing the flag makes the next draw start from the snapshot
    // again.
    if (!_showcaseSynced) {
        _selMedal = snap.ShowcaseMedal;
        _selTitle = snap.ShowcaseTitle;
        _selPostcard = snap.ShowcasePostcardId;
        _selPublic = snap.ShowcasePublic;
        _showcaseSynced = true;
    }
    Gui::Box(UiSkin::R(x + 16, y, pw - 32, 104), {}, *styles.Panel);
    ArchiveArt::Draw(UiSkin::V(x + 28, y + 16, 64, 64), snap.RankCode);
    const float tx = x + 96;
    const float tw = pw - 360;
    const std::string_view rank = snap.RankCode.empty() ? std::string_view("trainee") : snap.RankCode;
    Gui::Label(UiSkin::V(tx, y + 12, tw, 24),
               CachedText(ShowcaseAt(RankLine), Inputs().Add(rank),
                          [rank] { return "<b>" + ArchiveScreenText::OfCode("rank.", rank) + "</b>"; }),
               *styles.Label);
    // Looked up outside the text function because it is also a cache input: the line has to change
    // when the tier does, even if the medal stays the same.
    const int32_t tier = Chosen(_selMedal) ? MedalTierOf(snap, *_selMedal) : 0;
    Gui::Label(UiSkin::V(tx, y + 38, tw, 24),
               CachedText(ShowcaseAt(MedalLine), Inputs().Add(SlotText(_selMedal)).Add(static_cast<int64_t>(tier)),
                          [&] {
                              return Chosen(_selMedal) ? ArchiveScreenText::OfCode("archive.medal.", *_selMedal) +
                                                             " · " + Loc::T("archive.tier." + std::to_string(tier))
                                                       : Loc::T("archive.showcase.none");
                          }),
               *styles.Small);
    // Kept as a reference because the title row below shows the same text, so one cache slot
    // serves both.
    const std::string& title =
        CachedText(ShowcaseAt(TitleLine), Inputs().Add(SlotText(_selTitle)), [this] { return TitleSlotLabel(); });
    Gui::Label(UiSkin::V(tx, y + 62, tw, 24), title, *styles.Small);
    Gui::Label(UiSkin::V(tx, y + 84, tw, 18),
               CachedText(ShowcaseAt(ViewsLine), Inputs().Add(snap.ShowcaseViews),
                          [&] { return Loc::F("archive.showcase.views", snap.ShowcaseViews); }),
               *styles.Tiny);

    const Rect preview = UiSkin::V(x + pw - 240, y + 12, 208, 80);
    if (const ArchivePostcardView* card = FindPostcard(_selPostcard)) {
        // Drawn first and 2 larger on each side, so that what the picture leaves uncovered becomes
        // a border in the rarity's color.
        ArchiveGui::Fill(Rect{preview.X - 2, preview.Y - 2, preview.Width + 4, preview.Height + 4},
                         PostcardArt::RarityColor(card->Rarity));
        ArchiveGui::Tex(preview, PostcardArt::Thumbnail(*card, snap.Theme.value_or("")).get(), Color::White());
    } else {
        ArchiveGui::Tex(preview, PostcardArt::Empty().get(), FadedEmpty);
        Gui::Label(preview, CachedText(ShowcaseAt(NoneLabel), {}, [] { return Loc::T("archive.showcase.none"); }),
                   *styles.SmallCenter);
    }

    // Picks the medal the same way as MedalSlotLabel, the last one with the code, so that the
    // inputs below describe the medal whose text is cached.
    const ArchiveMedalView* shown = nullptr;
    for (const ArchiveMedalView& m : snap.Medals) {
        if (Chosen(_selMedal) && m.Code == *_selMedal) {
            shown = &m;
        }
    }
    // Tier, progress and next goal are part of the label, so they are inputs along with the code.
    // Without a matching medal the label depends on the code alone.
    const Inputs medalInputs = shown == nullptr ? Inputs().Add(SlotText(_selMedal))
                                                : Inputs()
                                                      .Add(SlotText(_selMedal))
                                                      .Add(static_cast<int64_t>(shown->Tier))
                                                      .Add(static_cast<int64_t>(shown->Progress))
                                                      .Add(static_cast<int64_t>(shown->Next));
    const ArchivePostcardView* card = FindPostcard(_selPostcard);
    const Inputs postcardInputs = card == nullptr ? Inputs() : Inputs().Add(card->MapSlug).Add(card->Rarity);
    // SlotRow runs the callbacks before it returns, so they may capture by reference. The option
    // lists are built inside them and thus only on a press. The value text is made before the
    // call, so a step shows on the next draw.
    SlotRow(
        x, y + 120, pw, CachedText(ShowcaseAt(SlotName, 0), {}, [] { return Loc::T("archive.showcase.medal_slot"); }),
        CachedText(ShowcaseAt(SlotValue, 0), medalInputs, [&] { return MedalSlotLabel(snap); }),
        [this, &snap] { Cycle(_selMedal, MedalOptions(snap), +1); },
        [this, &snap] { Cycle(_selMedal, MedalOptions(snap), -1); });
    SlotRow(
        x, y + 170, pw, CachedText(ShowcaseAt(SlotName, 1), {}, [] { return Loc::T("archive.showcase.title_slot"); }),
        title, [this, &snap] { Cycle(_selTitle, TitleOptions(snap), +1); },
        [this, &snap] { Cycle(_selTitle, TitleOptions(snap), -1); });
    SlotRow(
        x, y + 220, pw,
        CachedText(ShowcaseAt(SlotName, 2), {}, [] { return Loc::T("archive.showcase.postcard_slot"); }),
        CachedText(ShowcaseAt(SlotValue, 2), postcardInputs, [this] { return PostcardSlotLabel(); }),
        [this] { Cycle(_selPostcard, PostcardOptions(), +1); }, [this] { Cycle(_selPostcard, PostcardOptions(), -1); });

    const float ry = y + 276;
    // A copy, so that the label and its cache input describe the same state; the press flips the
    // field for the next draw.
    const bool isPublic = _selPublic;
    if (_nav.Button(
            UiSkin::R(x + 16, ry, 240, 42),
            CachedText(
                ShowcaseAt(PublicButton), Inputs().Add(static_cast<int64_t>(isPublic)),
                [isPublic] { return Loc::T(isPublic ? "archive.showcase.public_on" : "archive.showcase.public_off"); }),
            *styles.Button)) {
        _selPublic = !_selPublic;
    }
    // A body too short for the save button below the toggle puts it beside the toggle.
    const bool beside = bodyH < SaveBottom;
    // Below the toggle the button ends at 276 + 50 + 46 = 372, which is SaveBottom. Beside it, it
    // starts 10 past the toggle's right edge at x + 256.
    const Rect save = beside ? UiSkin::R(x + 266, ry, 180, 42) : UiSkin::R(x + 16, ry + 50, 180, 46);
    if (_nav.Button(save, CachedText(ShowcaseAt(SaveButton), {}, [] { return Loc::T("archive.showcase.save"); }),
                    *styles.Big)) {
        // Slots without a choice are sent as empty strings. The pending choice stays as it is
        // after the press.
        _session->PutShowcase(_selMedal.value_or(""), _selTitle.value_or(""), _selPostcard.value_or(""), _selPublic);
    }
    if (beside) {
        // Next to the save button the hint has far less room, so it goes through the fitting
        // variant: with pw 700 it gets 224 here and 474 in the other branch.
        CachedFitted(ShowcaseAt(HintLine), {}, UiSkin::V(x + 460, ry + 8, pw - 476, 26), styles.Small,
                     [] { return Loc::T("archive.showcase.hint"); });
    } else {
        Gui::Label(UiSkin::V(x + 210, ry + 60, pw - 226, 26),
                   CachedText(ShowcaseAt(HintLine), {}, [] { return Loc::T("archive.showcase.hint"); }), *styles.Small);
    }
}

// Draws a label, a value and the two step buttons, and returns the y for a row directly below.
// DrawShowcase places its rows by fixed offsets with the same step of 50.
float ArchiveScreen::SlotRow(float x, float y, float pw, std::string_view label, std::string_view value,
                             const std::function<void()>& next, const std::function<void()>& prev) {
    const UiStyles& styles = UiSkin::Styles();
    Gui::Label(UiSkin::V(x + 16, y + 8, 130, 26), label, *styles.Label);
    if (_nav.Button(UiSkin::R(x + 150, y, 44, 42), "<", *styles.Button)) {
        prev();
    }
    // The value ends at x + pw - 80, which is 4 short of the right button.
    Gui::Label(UiSkin::V(x + 200, y + 8, pw - 280, 26), value, *styles.Label);
    if (_nav.Button(UiSkin::R(x + pw - 76, y, 44, 42), ">", *styles.Button)) {
        next();
    }
    return y + 50;
}

}  // namespace tarvik
