// The codex tab: one kind and one page of entries with their stamps, the entries nearest completion, the detail
// card with the hint offer, and, in the device view, the notebook's stamps and its transfer to the account.
#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "client/archive/archive_catalog.h"
#include "client/archive/archive_entry_view.h"
#include "client/archive/archive_snapshot.h"
#include "client/archive/archive_store.h"
#include "client/archive/art/archive_icons.h"
#include "client/archive/screen/archive_gui.h"
#include "client/archive/screen/archive_screen.h"
#include "client/archive/screen/archive_screen_text.h"
#include "client/online/online_session.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/gui/gui.h"
#include "host/render/texture.h"

namespace tarvik {

namespace {

// The three lowest stamp bits, 1, 2 and 4. Completeness and the "/3" count look only at these, so
// a higher bit changes neither.
constexpr int32_t LowStamps = 7;
// The fourth bit, which gets a card row only for disasters. It lies outside LowStamps, so an entry
// is complete without it.
constexpr int32_t RareStar = 8;
constexpr int NearestCount = 3;
constexpr Color SelectFill{0.3f, 0.65f, 0.9f, 0.18f};
constexpr Color SelectFrame{0.35f, 0.8f, 1.0f, 1.0f};
constexpr Color CardFill{0.05f, 0.10f, 0.18f, 0.90f};
constexpr Color CardFrame{0.4f, 0.6f, 0.85f, 0.35f};
constexpr Color FaintText{0.75f, 0.8f, 0.88f, 1.0f};

// True for one or two of the three low stamps. 5 passes, while 0 and 7 do not; 8 fails as well
// because its low part is 0, and 15 because its low part is 7.
bool PartlyStamped(int32_t stamps) {
    const int32_t low = stamps & LowStamps;
    return low != 0 && low != LowStamps;
}

}  // namespace

std::vector<std::string_view> ArchiveScreen::PagesOf(std::string_view kind) {
    if (kind == "disaster") {
        return DisasterPages();
    }
    if (kind == "persona") {
        return PersonaPages();
    }
    return ShellPages();
}

// Negative values are raised to 0 first, since their sign bits would otherwise be counted: 5 gives
// 2 and -1 gives 0.
int ArchiveScreen::PopCount(int32_t v) {
    return std::popcount(static_cast<uint32_t>(std::max(0, v)));
}

// Fills only these five fields. Count and HintOwned keep the defaults of a fresh entry, because
// the device's stamp store supplies nothing but the stamps.
ArchiveEntryView ArchiveScreen::PracticeEntry(std::string_view kind, std::string_view code, std::string_view page,
                                              std::string_view role, int32_t stamps) {
    ArchiveEntryView e;
    e.Kind = std::string(kind);
    e.Code = std::string(code);
    e.Page = std::string(page);
    e.Role = std::string(role);
    e.Stamps = stamps;
    return e;
}

// Returns either the session's own list or _deviceEntries, which is emptied and refilled on each
// call in the device view. Pointers taken into that list die at the next call, so the drawing code
// fetches it once per pass and keeps the reference.
const std::vector<ArchiveEntryView>& ArchiveScreen::CurrentEntries() {
    if (!_practiceView) {
        return _session->EntriesOfKind(_codexKind);
    }
    ArchiveStore::EnsureLoaded();
    std::vector<ArchiveEntryView>& list = _deviceEntries;
    list.clear();
    if (_codexKind == "shell") {
        for (const ArchiveShell& shell : ArchiveCatalog::Shells()) {
            list.push_back(
                PracticeEntry("shell", shell.Id, shell.Page, shell.Role, ArchiveStore::ShellStamps().Get(shell.Id)));
        }
    } else if (_codexKind == "disaster") {
        for (const ArchiveCatalog::ArchiveEntryDef& d : ArchiveCatalog::Disasters()) {
            list.push_back(
                PracticeEntry("disaster", d.Id, d.Page, "disaster", ArchiveStore::DisasterStamps().Get(d.Id)));
        }
    } else {
        for (const ArchiveCatalog::ArchiveEntryDef& p : ArchiveCatalog::Personas()) {
            list.push_back(
                PracticeEntry(_codexKind, p.Id, p.Page, _codexKind, ArchiveStore::PersonaStamps().Get(p.Id)));
        }
    }
    return list;
}

// Collects pointers into the given list, so the result is usable only while that list stays
// unchanged.
void ArchiveScreen::NearestEntries(const std::vector<ArchiveEntryView>& all,
                                   std::vector<const ArchiveEntryView*>& partly) {
    partly.clear();
    for (const ArchiveEntryView& e : all) {
        if (PartlyStamped(e.Stamps)) {
            partly.push_back(&e);
        }
    }
    // Only counts of 1 and 2 reach this sort, so it puts two-stamp entries ahead of one-stamp
    // entries. Being stable, it keeps list order among equals: stamps 1, 6, 9, 3 come out as 6, 3,
    // 1, 9.
    std::stable_sort(partly.begin(), partly.end(), [](const ArchiveEntryView* a, const ArchiveEntryView* b) {
        return PopCount(a->Stamps & LowStamps) > PopCount(b->Stamps & LowStamps);
    });
}

// The index is zero-based and the text keys one-based, so index 0 belongs to stamp bit 1 and to
// key number 1. Shell lines also depend on the entry's role; the other two kinds share one set of
// lines each.
std::string ArchiveScreen::StampLine(const ArchiveEntryView& sel, int i) const {
    const std::string n = std::to_string(i + 1);
    if (_codexKind == "disaster") {
        return Loc::T("archive.disaster_stamp." + n);
    }
    if (_codexKind == "persona") {
        return Loc::T("archive.persona_stage." + n);
    }
    return ArchiveScreenText::OfCode("archive.stamp.", sel.Role, "." + n);
}

// Draws and handles input in one pass, from the kind tabs down to the card. The order matters: a
// click on a tab, page or cell changes the state that the parts after it read, so they follow in
// the same pass.
void ArchiveScreen::DrawCodex(float x, float y, float pw, float bodyH, const ArchiveSnapshot& snap) {
    const UiStyles& styles = UiSkin::Styles();
    for (size_t i = 0; i < CodexKinds().size(); ++i) {
        const std::string_view kind = CodexKinds()[i];
        const Rect r = UiSkin::R(x + 16 + 138 * static_cast<float>(i), y, 130, 36);
        StylePtr fitted;
        const std::string label = TextFit::Fit(kind == _codexKind ? styles.Selected : styles.Button,
                                               Loc::T("archive.kind." + std::string(kind)), r.Width, fitted);
        if (_nav.Button(r, label, *fitted)) {
            _codexKind = std::string(kind);
            // Both the selected code and the page belong to the old kind. Left in place, they
            // could match nothing in the new one and give an empty grid, so the selection is
            // dropped and the kind's first page opened. The page list must therefore not be empty.
            _selected.reset();
            _page = std::string(PagesOf(kind).front());
        }
    }
    if (_practiceView) {
        FittedLabel(UiSkin::V(x + 438, y + 6, pw - 720, 26), Loc::T("archive.practice.watermark"),
                    ArchiveGui::Tinted(styles.Small, ArchiveGui::Gold));
        const Rect r = UiSkin::R(x + pw - 270, y, 254, 36);
        const bool transferred = snap.PracticeTransferred;
        StylePtr fitted;
        const std::string label = TextFit::Fit(
            styles.Button, Loc::T(transferred ? "archive.practice.transferred" : "archive.practice.transfer"), r.Width,
            fitted);
        // The previous state is saved and put back below, so disabling this button neither leaks
        // to later controls nor enables ones a caller had disabled.
        const bool enabled = Gui::Enabled();
        if (transferred) {
            Gui::SetEnabled(false);
        }
        // The flag is tested again beside the press, so a transfer already made is not requested
        // twice whatever the disabled button returns.
        if (_nav.Button(r, label, *fitted) && !transferred) {
            _session->TransferPractice();
        }
        Gui::SetEnabled(enabled);
    }

    // Fetched after the kind tabs so that a kind chosen just above is already the one listed. The
    // nearest list, the page list and the selected entry below all point into this list.
    const std::vector<ArchiveEntryView>& entries = CurrentEntries();
    const std::vector<std::string_view> pages = PagesOf(_codexKind);
    const auto n = static_cast<float>(pages.size());
    // The pages share the width left after two 16-unit margins and the 6-unit gaps, up to 190
    // each. With pw 900, five pages get (900 - 32 - 24) / 5 = 168.8, while three would get 285.3
    // and are held at 190.
    const float bw = std::min(190.0f, (pw - 32 - 6 * (n - 1)) / n);
    for (size_t j = 0; j < pages.size(); ++j) {
        const Rect r = UiSkin::R(x + 16 + (bw + 6) * static_cast<float>(j), y + 42, bw, 36);
        StylePtr fitted;
        const std::string label = TextFit::Fit(pages[j] == _page ? styles.Selected : styles.Button,
                                               Loc::T("archive.page." + std::string(pages[j])), r.Width, fitted);
        if (_nav.Button(r, label, *fitted)) {
            _page = std::string(pages[j]);
            _selected.reset();
        }
    }

    // Takes the whole kind rather than the open page, so the line can name entries from other
    // pages.
    NearestEntries(entries, _nearestEntries);
    const std::vector<const ArchiveEntryView*>& nearest = _nearestEntries;
    if (!nearest.empty()) {
        std::string parts;
        const size_t shown = std::min<size_t>(NearestCount, nearest.size());
        for (size_t i = 0; i < shown; ++i) {
            if (i > 0) {
                parts += ", ";
            }
            parts += EntryName(_codexKind, nearest[i]->Code) + " " +
                     std::to_string(PopCount(nearest[i]->Stamps & LowStamps)) + "/3";
        }
        const std::string_view key = _codexKind == "disaster"  ? "archive.nearest.disaster"
                                     : _codexKind == "persona" ? "archive.nearest.persona"
                                                               : "archive.nearest";
        FittedLabel(UiSkin::V(x + 16, y + 84, pw - 32, 22), Loc::F(key, parts),
                    ArchiveGui::Tinted(styles.Small, ArchiveGui::Muted));
    }
    // Without a nearest line the grid and the card move up 24 units into its place, and the height
    // gh grows by the same amount.
    const float gy = nearest.empty() ? y + 88 : y + 112;
    const float gh = y + bodyH - gy;

    std::vector<const ArchiveEntryView*>& onPage = _pageEntries;
    // The vector is a member only to reuse its storage; its pointers are replaced on each pass.
    onPage.clear();
    for (const ArchiveEntryView& e : entries) {
        if (e.Page == _page) {
            onPage.push_back(&e);
        }
    }
    if (!onPage.empty()) {
        // The grid ends at x + pw - 288 and the card starts at x + pw - 276, which leaves a gap of
        // 12. Change 304 and the card's offset together.
        const float gw = pw - 304;
        // Adding one gap to the width lets each column count as 168 plus 8. With pw 900, gw is 596
        // and 604 / 176 gives 3 columns, each stretched to (596 - 16) / 3 = 193.3; there are at
        // least two columns.
        const int c = std::max(2, static_cast<int>(std::floor((gw + 8) / 176)));
        const int count = static_cast<int>(onPage.size());
        // Division rounded up, so a part-filled last row counts: 10 entries in 3 columns give (10
        // + 2) / 3 = 4 rows.
        const int r = std::max(1, (count + c - 1) / c);
        // Rows share the height left after their gaps, within 40 to 72. Four rows in 400 units
        // would get (400 - 24) / 4 = 94 and are held at 72.
        const float ch = std::clamp((gh - 8 * static_cast<float>(r - 1)) / static_cast<float>(r), 40.0f, 72.0f);
        const float cw = (gw - 8 * static_cast<float>(c - 1)) / static_cast<float>(c);
        for (int i = 0; i < count; ++i) {
            CodexCell(x + 16 + (cw + 8) * static_cast<float>(i % c), gy + (ch + 8) * static_cast<float>(i / c), cw, ch,
                      *onPage[static_cast<size_t>(i)]);
        }
    }
    // Looked up after the cells, so a cell clicked in this pass fills the card at once. A code
    // that matches no entry leaves this null, and the card then shows the page's totals.
    const ArchiveEntryView* selected = nullptr;
    if (_selected) {
        for (const ArchiveEntryView& e : entries) {
            if (e.Code == *_selected) {
                selected = &e;
            }
        }
    }
    // Any stamp counts as found, including the rare star alone, and only entries of the open page
    // are counted.
    int found = 0;
    for (const ArchiveEntryView* e : onPage) {
        found += e->Stamps != 0 ? 1 : 0;
    }
    DrawEntryCard(x + pw - 276, gy, DetailW, gh, snap, selected, found, static_cast<int>(onPage.size()));
}

void ArchiveScreen::CodexCell(float cx, float cy, float w, float h, const ArchiveEntryView& e) {
    const UiStyles& styles = UiSkin::Styles();
    // Read before the button can change the selection, so a newly clicked cell gets its highlight
    // on the next pass.
    const bool isSel = _selected && e.Code == *_selected;
    const Rect cell = UiSkin::R(cx, cy, w, h);
    // The button has no label and covers the whole cell. It is drawn first so that the highlight,
    // icon, name and pips lie on top of it.
    if (_nav.Button(cell, {}, *styles.Button)) {
        _selected = e.Code;
    }
    if (isSel) {
        ArchiveGui::Fill(cell, SelectFill);
        ArchiveGui::Frame(cell, SelectFrame, std::max(2.0f, 2 * UiSkin::Scale()));
    }
    const bool discovered = e.Stamps != 0;
    const std::string name = discovered ? EntryName(_codexKind, e.Code) : Loc::T("archive.undiscovered");
    // The icon leaves 6 units above and below until it reaches 40: a 40-unit cell gets 28, a
    // 72-unit cell gets 40.
    const float s = std::min(40.0f, h - 12);
    ArchiveIcons::DrawEntry(UiSkin::V(cx + 8, cy + (h - s) / 2, s, s), _codexKind, e.Code, name, discovered);
    FittedLabel(UiSkin::V(cx + 16 + s, cy + h / 2 - 21, w - (16 + s) - 6, 24), name,
                discovered ? styles.SmallBold : ArchiveGui::Tinted(styles.SmallBold, ArchiveGui::Muted));
    const Rect pip = UiSkin::V(cx + 16 + s, cy + h / 2 + 6, 7, 7);
    // Gold needs all three low stamps and ignores the star: 15 is gold, while 11 has the low part
    // 3 and stays green.
    ArchiveGui::StampPips(pip.X, pip.Y, pip.Width, e.Stamps,
                          (e.Stamps & LowStamps) == LowStamps ? ArchiveGui::Gold : ArchiveGui::Green);
}

// The card has three forms: the page's totals when nothing is selected, the stamp rows when the
// entry is discovered or its hint owned, and otherwise a teaser with the hint offer. The first two
// return early, so the code after them deals only with a hidden entry.
void ArchiveScreen::DrawEntryCard(float x, float y, float w, float h, const ArchiveSnapshot& snap,
                                  const ArchiveEntryView* sel, int found, int total) {
    const UiStyles& styles = UiSkin::Styles();
    const ArchiveGui::StylePtr muted = ArchiveGui::Tinted(styles.SmallWrap, ArchiveGui::Muted);
    const Rect card = UiSkin::V(x, y, w, h);
    ArchiveGui::Fill(card, CardFill);
    ArchiveGui::Frame(card, CardFrame, 1);
    if (sel == nullptr) {
        Gui::Label(UiSkin::V(x + 12, y + 12, w - 24, 28), "<b>" + Loc::F("archive.codex.found", found, total) + "</b>",
                   *styles.LabelBold);
        // An empty page would divide by zero, so it shows an empty bar; 3 found of 12 fill a
        // quarter.
        ArchiveGui::Bar(UiSkin::V(x + 12, y + 44, w - 24, 6),
                        total < 1 ? 0.0f : static_cast<float>(found) / static_cast<float>(total), ArchiveGui::Green);
        Wrapped(x + 12, y + 62, w - 24, Loc::T(found > 0 ? "archive.codex.pick" : "archive.codex.empty_hint"), muted);
        return;
    }
    const bool discovered = sel->Stamps != 0;
    // An owned hint opens the stamp rows only. The title and the icon follow discovered, so the
    // entry stays unnamed until it has a stamp.
    const bool revealed = discovered || sel->HintOwned;
    const std::string title = discovered ? EntryName(_codexKind, sel->Code) : Loc::T("archive.undiscovered");
    // The icon takes 30% of the card's height up to 80, so a 200-unit card gets 60. The title
    // column and the first row below are placed from this size.
    const float s = std::min(80.0f, 0.3f * h);
    ArchiveIcons::DrawEntry(UiSkin::V(x + 12, y + 12, s, s), _codexKind, sel->Code, title, discovered);
    const float tx = x + 24 + s;
    const float tw = w - s - 36;
    FittedLabel(UiSkin::V(tx, y + 12, tw, 26), title, styles.LabelBold);
    std::string pageLine = ArchiveScreenText::OfCode("archive.page.", sel->Page);
    if (_codexKind == "shell") {
        pageLine += " · " + ArchiveScreenText::OfCode("archive.role.", sel->Role);
    }
    FittedLabel(UiSkin::V(tx, y + 40, tw, 20), pageLine, ArchiveGui::Tinted(styles.Tiny, ArchiveGui::Muted));
    const Rect pips = UiSkin::V(tx, y + 66, 12, 12);
    ArchiveGui::StampPips(pips.X, pips.Y, pips.Width, sel->Stamps, ArchiveGui::Gold);
    // The running top of the next line. Both lambdas below capture it by reference and advance it
    // by what they draw.
    float ly = y + 24 + s;

    if (revealed) {
        // On a short card the lines that would run past its bottom are left out.
        const float bottom = y + h;
        const ArchiveGui::StylePtr faint = ArchiveGui::Tinted(styles.SmallWrap, FaintText);
        // Measures the text before drawing and returns without moving ly when the row would not
        // fit, so a shorter line after it may still be placed. The same width, w - 46, must be
        // used for measuring and drawing or the check would not hold.
        auto stampRow = [&](int32_t bit, const std::string& text) {
            const bool set = (sel->Stamps & bit) != 0;
            const ArchiveGui::StylePtr& style = set ? styles.SmallWrap : faint;
            if (ly + std::max(20.0f, WrappedHeight(w - 46, text, style)) > bottom) {
                return;
            }
            const Rect mark = UiSkin::V(x + 12, ly + 3, 14, 14);
            if (set) {
                ArchiveGui::Tex(mark, ArchiveIcons::Check().get(), Color::White());
            } else {
                ArchiveGui::Pips(mark.X, mark.Y, mark.Width, 0, 1, ArchiveGui::Muted);
            }
            const float height = Wrapped(x + 34, ly, w - 46, text, style);
            ly += std::max(20.0f, height) + 6;
        };
        auto note = [&](const std::string& text, const ArchiveGui::StylePtr& style) {
            if (ly + WrappedHeight(w - 24, text, style) > bottom) {
                return;
            }
            ly += Wrapped(x + 12, ly, w - 24, text, style) + 4;
        };
        // Bits 1, 2 and 4 in turn, each paired with the line of the same index.
        for (int i = 0; i < 3; ++i) {
            stampRow(1 << i, StampLine(*sel, i));
        }
        if (_codexKind == "disaster") {
            stampRow(RareStar, Loc::T("archive.disaster_stamp.4"));
        }
        if (_codexKind == "persona") {
            // The second stage opens the favourite and the third the quote. Each bit is tested
            // alone, so stamps of 4 show the quote without the favourite.
            if ((sel->Stamps & 2) != 0) {
                note(ArchiveScreenText::OfCode("archive.persona.", sel->Code, ".favorite"), styles.SmallWrap);
            }
            if ((sel->Stamps & 4) != 0) {
                note("\u201C" + ArchiveScreenText::OfCode("archive.persona.", sel->Code, ".quote") + "\u201D",
                     ArchiveGui::Tinted(styles.SmallWrap, ArchiveGui::Gold));
            }
        }
        // An entry revealed by its hint alone has no stamps yet, so its count is left out.
        if (discovered && ly + 22 <= bottom) {
            Gui::Label(UiSkin::V(x + 12, ly + 2, w - 24, 22), Loc::F("archive.entry_count", sel->Count),
                       *ArchiveGui::Tinted(styles.Small, ArchiveGui::Muted));
        }
        return;
    }

    const float th = Wrapped(x + 12, ly, w - 24, Loc::T("archive.hint_teaser"), muted);
    // The device view stops at the teaser: the offer is paid from the snapshot's shards and bought
    // through the session, not the device store.
    if (_practiceView) {
        return;
    }
    const bool affordable = snap.Shards >= HintPrice;
    const Rect b = UiSkin::R(x + 12, ly + th + 10, w - 24, 42);
    StylePtr fitted;
    const std::string label = TextFit::Fit(styles.Button, Loc::F("archive.hint_buy", HintPrice), b.Width, fitted);
    const Color tint = Gui::Tint();
    const bool enabled = Gui::Enabled();
    if (!affordable) {
        Gui::SetTint(Color{tint.R, tint.G, tint.B, tint.A * 0.45f});
        Gui::SetEnabled(false);
    }
    // The price is tested again beside the press, so an unaffordable hint is not requested even if
    // the disabled button reports a press.
    if (_nav.Button(b, label, *fitted) && affordable) {
        _session->BuyArchiveHint(_codexKind, sel->Code);
    }
    // Restored before the warning is drawn, so the faded tint covers the button only and later
    // controls keep their own state.
    Gui::SetTint(tint);
    Gui::SetEnabled(enabled);
    if (!affordable) {
        // 58 is the button's offset of 10, its height of 42 and a gap of 6; it has to follow any
        // change to the button.
        Wrapped(x + 12, ly + th + 58, w - 24, Loc::T("archive.hint_poor"),
                ArchiveGui::Tinted(styles.SmallWrap, ArchiveGui::Warn));
    }
}

}  // namespace tarvik
