// The codex tab: one kind and one page of entries with their stamps, the entries nearest completion, the detail
// card with the hint offer, and, in the device view, the notebook's stamps and its transfer to the account.
#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "client/app/archive/archive_gui.h"
#include "client/app/archive/archive_screen.h"
#include "client/app/archive/archive_screen_text.h"
#include "client/app/archive/art/archive_icons.h"
#include "client/app/archive/stable_insertion_sort.h"
#include "client/services/archive/archive_catalog.h"
#include "client/services/archive/archive_entry_view.h"
#include "client/services/archive/archive_snapshot.h"
#include "client/services/archive/archive_store.h"
#include "client/services/online/online_session.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/gui/gui.h"
#include "host/render/gpu/texture.h"

namespace tarvik {

namespace {

// Bits 1, 2 and 4 are the three ordinary stamps, so a full set reads 7.
constexpr int32_t LowStamps = 7;
// Lies outside LowStamps, so the rare star never counts towards completion: stamps of 15 are as
// complete as stamps of 7.
constexpr int32_t RareStar = 8;
constexpr int NearestCount = 3;
constexpr Color SelectFill{0.3f, 0.65f, 0.9f, 0.18f};
constexpr Color SelectFrame{0.35f, 0.8f, 1.0f, 1.0f};
constexpr Color CardFill{0.05f, 0.10f, 0.18f, 0.90f};
constexpr Color CardFrame{0.4f, 0.6f, 0.85f, 0.35f};
constexpr Color FaintText{0.75f, 0.8f, 0.88f, 1.0f};
constexpr float CellGap = 8;
constexpr float CellMinW = 168;
constexpr float CellMinH = 40;
constexpr float CellMaxH = 72;
// Must cover the size of CodexKinds(): the kind buttons index their slots without wrapping, so a
// fourth kind would write into PageButton's first slot.
constexpr size_t KindButtons = 3;
// Page buttons wrap at this many, so a kind with more than eight pages shares slots instead of
// running into NearestLine.
constexpr size_t PageButtons = 8;
// Three ordinary stamps plus the disaster's rare star.
constexpr size_t StampLines = 4;
// Cells past this many on a page share labels with earlier ones, which then make their texts afresh.
constexpr size_t CellLabels = 40;

// Label cache slots of the tab, after the screen's codex base.
enum CodexLabel : size_t {
    KindButton,
    PageButton = KindButton + KindButtons,
    NearestLine = PageButton + PageButtons,
    Watermark,
    TransferButton,
    CardFound,
    CardPick,
    CardTitle,
    CardTitleFit,
    CardPage,
    StampText,
    PersonaFavorite = StampText + StampLines,
    PersonaQuote,
    EntryCount,
    HintTeaser,
    HintBuy,
    HintPoor,
    CellFit,
    CellName = CellFit + CellLabels,
    CodexLabels = CellName + CellLabels,
};
static_assert(CodexLabels <= 128, "the codex tab's labels fit its range of the cache");

// Turns a tab-local label, and an index within its run, into a slot of the cache the whole screen
// shares. The caller keeps i below the run's length.
size_t CodexAt(size_t label, size_t i = 0) {
    return static_cast<size_t>(ArchiveScreen::CodexLabelBase) + label + i;
}

using Inputs = ArchiveLabelCache::Inputs;

// True for one or two ordinary stamps. Stamps of 5 qualify; 0, 7 and 15 do not, and neither does
// 8, since a lone rare star leaves the low bits at 0.
bool PartlyStamped(int32_t stamps) {
    const int32_t low = stamps & LowStamps;
    return low != 0 && low != LowStamps;
}

}  // namespace

// A kind other than disaster or persona gets the shell pages. DrawCodex takes front() of the
// result and divides by its size, so the lists must not be empty.
const std::vector<std::string_view>& ArchiveScreen::PagesOf(std::string_view kind) {
    if (kind == "disaster") {
        return DisasterPages();
    }
    if (kind == "persona") {
        return PersonaPages();
    }
    return ShellPages();
}

int ArchiveScreen::PopCount(int32_t v) {
    // A negative value counts as no stamps. Without the clamp, -1 would turn into 32 set bits in
    // the unsigned cast.
    return std::popcount(static_cast<uint32_t>(std::max(0, v)));
}

// Builds an entry from the catalogue's definition and the device's stamps, so that the drawing
// code handles both views alike. Fields not set here, such as Count and HintOwned, keep the
// defaults of the struct.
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

// Gives the session's list in the account view and a list rebuilt from the notebook in the device
// view. The device list is a member that is cleared and refilled by each call, so a second call
// may invalidate pointers into the first result. DrawCodex calls this once per draw, after the
// kind buttons, and keeps pointers to the elements in _nearestEntries and _pageEntries.
const std::vector<ArchiveEntryView>& ArchiveScreen::CurrentEntries() {
    if (!_practiceView) {
        return _session->EntriesOfKind(_codexKind);
    }
    // The stamp lookups below read the notebook, so it has to be loaded before them.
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
        // The remaining branch serves personas, with the kind also standing in for the role, as
        // disasters do with their own name.
        for (const ArchiveCatalog::ArchiveEntryDef& p : ArchiveCatalog::Personas()) {
            list.push_back(
                PracticeEntry(_codexKind, p.Id, p.Page, _codexKind, ArchiveStore::PersonaStamps().Get(p.Id)));
        }
    }
    return list;
}

// Collects pointers to the partly stamped entries, those with two stamps before those with one.
// The sort is stable, so equals keep the order of the list: stamps of 1, 3 and 5 come out as 3, 5,
// 1. The pointers are good only while the list passed in stays unchanged.
void ArchiveScreen::NearestEntries(const std::vector<ArchiveEntryView>& all,
                                   std::vector<const ArchiveEntryView*>& partly) {
    partly.clear();
    for (const ArchiveEntryView& e : all) {
        if (PartlyStamped(e.Stamps)) {
            partly.push_back(&e);
        }
    }
    StableInsertionSort(partly.begin(), partly.end(), [](const ArchiveEntryView* a, const ArchiveEntryView* b) {
        return PopCount(a->Stamps & LowStamps) > PopCount(b->Stamps & LowStamps);
    });
}

// Text of ordinary stamp i, counted from 0 while the text keys count from 1. Disasters and
// personas have one set of texts per kind; shells have one per role, which is why the cached stamp
// texts depend on the role too.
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

// Draws from top to bottom and handles presses on the way, so the order matters: the kind is
// settled before the entries are fetched, the page before they are filtered, and the selection
// before the card is drawn. A press is therefore reflected in whatever is drawn after it in the
// same pass.
void ArchiveScreen::DrawCodex(float x, float y, float pw, float bodyH, const ArchiveSnapshot& snap) {
    const UiStyles& styles = UiSkin::Styles();
    for (size_t i = 0; i < CodexKinds().size(); ++i) {
        const std::string_view kind = CodexKinds()[i];
        const Rect r = UiSkin::R(x + 16 + 138 * static_cast<float>(i), y, 130, 36);
        const ArchiveLabelCache::Label& label =
            FitOnce(CodexAt(KindButton, i), {}, r.Width, kind == _codexKind ? styles.Selected : styles.Button,
                    [kind] { return Loc::T("archive.kind." + std::string(kind)); });
        if (_nav.Button(r, label.Text, *label.Style)) {
            // The page and the selection belong to the old kind, so both change along with it. A
            // page left over from the other kind could match none of the new entries and leave the
            // grid empty.
            _codexKind = std::string(kind);
            _selected.reset();
            _page = std::string(PagesOf(kind).front());
        }
    }
    if (_practiceView) {
        CachedFitted(CodexAt(Watermark), {}, UiSkin::V(x + 438, y + 6, pw - 720, 26),
                     ArchiveGui::Tinted(styles.Small, ArchiveGui::Gold),
                     [] { return Loc::T("archive.practice.watermark"); });
        // The transfer button stays in place after the transfer, disabled and with another text.
        // The flag is an input of its label, so the text is remade when the snapshot changes.
        const Rect r = UiSkin::R(x + pw - 270, y, 254, 36);
        const bool transferred = snap.PracticeTransferred;
        const ArchiveLabelCache::Label& label =
            FitOnce(CodexAt(TransferButton), Inputs().Add(static_cast<int64_t>(transferred)), r.Width, styles.Button,
                    [transferred] {
                        return Loc::T(transferred ? "archive.practice.transferred" : "archive.practice.transfer");
                    });
        const bool enabled = Gui::Enabled();
        if (transferred) {
            Gui::SetEnabled(false);
        }
        // The flag is tested here as well, so a transfer already made is not asked for again even
        // if the press gets through to this line.
        if (_nav.Button(r, label.Text, *label.Style) && !transferred) {
            _session->TransferPractice();
        }
        // Puts back the state found earlier instead of plain true, so a caller that has disabled
        // the whole screen keeps it disabled.
        Gui::SetEnabled(enabled);
    }

    const std::vector<ArchiveEntryView>& entries = CurrentEntries();
    const std::vector<std::string_view>& pages = PagesOf(_codexKind);
    const auto n = static_cast<float>(pages.size());
    // Shares the row evenly, up to 190 units a button. With pw of 900 and 5 pages, (900 - 32 - 24)
    // / 5 gives 168.8 units; with 3 pages the share is 285.3 and the cap of 190 applies.
    const float bw = std::min(190.0f, (pw - 32 - 6 * (n - 1)) / n);
    for (size_t j = 0; j < pages.size(); ++j) {
        const Rect r = UiSkin::R(x + 16 + (bw + 6) * static_cast<float>(j), y + 42, bw, 36);
        const std::string_view page = pages[j];
        const ArchiveLabelCache::Label& label = FitOnce(CodexAt(PageButton, j % PageButtons), Inputs().Add(page),
                                                        r.Width, page == _page ? styles.Selected : styles.Button,
                                                        [page] { return Loc::T("archive.page." + std::string(page)); });
        if (_nav.Button(r, label.Text, *label.Style)) {
            _page = std::string(pages[j]);
            // The selected entry may not be on the new page, so the card goes back to the page's
            // summary.
            _selected.reset();
        }
    }

    NearestEntries(entries, _nearestEntries);
    const std::vector<const ArchiveEntryView*>& nearest = _nearestEntries;
    if (!nearest.empty()) {
        const size_t shown = std::min<size_t>(NearestCount, nearest.size());
        // The inputs hold all that the line is made from: the kind, and the code and low stamps of
        // the entries shown. A new rare star alone leaves them as they were, and the text as well.
        Inputs inputs;
        inputs.Add(_codexKind);
        for (size_t i = 0; i < shown; ++i) {
            inputs.Add(nearest[i]->Code).Add(static_cast<int64_t>(nearest[i]->Stamps & LowStamps));
        }
        CachedFitted(CodexAt(NearestLine), inputs, UiSkin::V(x + 16, y + 84, pw - 32, 22),
                     ArchiveGui::Tinted(styles.Small, ArchiveGui::Muted), [&] {
                         std::string parts;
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
                         return Loc::F(key, parts);
                     });
    }
    // The line of nearest entries takes 22 units from y + 84, so the grid and the card start lower
    // when it is shown and move up when there is none.
    const float gy = nearest.empty() ? y + 88 : y + 112;
    const float gh = y + bodyH - gy;

    // A member reused from draw to draw, so its storage is kept. It holds pointers into entries
    // and is refilled on every pass.
    std::vector<const ArchiveEntryView*>& onPage = _pageEntries;
    onPage.clear();
    for (const ArchiveEntryView& e : entries) {
        if (e.Page == _page) {
            onPage.push_back(&e);
        }
    }
    if (!onPage.empty()) {
        // Leaves room on the right for the detail card, whose left edge is at pw - 276, with
        // margins on both sides of the grid.
        const float gw = pw - 304;
        // A row of c cells has c - 1 gaps, so one gap is added to the width before dividing. With
        // pw of 900, gw is 596 and 604 / 176 gives 3 columns; a narrow screen still gets 2.
        const int c = std::max(2, static_cast<int>(std::floor((gw + CellGap) / (CellMinW + CellGap))));
        const int count = static_cast<int>(onPage.size());
        // Rounds up, so 10 entries in 3 columns take (10 + 2) / 3 = 4 rows.
        const int r = std::max(1, (count + c - 1) / c);
        // The rows share the height left over by their gaps, within 40 to 72 units. For 4 rows in
        // 400 units the share is (400 - 24) / 4 = 94, which is cut to 72.
        const float ch =
            std::clamp((gh - CellGap * static_cast<float>(r - 1)) / static_cast<float>(r), CellMinH, CellMaxH);
        const float cw = (gw - CellGap * static_cast<float>(c - 1)) / static_cast<float>(c);
        for (int i = 0; i < count; ++i) {
            const int column = i % c;
            const int row = i / c;
            CodexCell(static_cast<size_t>(i) % CellLabels, x + 16 + (cw + CellGap) * static_cast<float>(column),
                      gy + (ch + CellGap) * static_cast<float>(row), cw, ch, *onPage[static_cast<size_t>(i)]);
        }
    }
    // The selection is kept as a code and looked up anew on each draw, because the entries can be
    // rebuilt or replaced between draws. A code that is no longer in the list leaves the pointer
    // null, and the card then shows the summary.
    const ArchiveEntryView* selected = nullptr;
    if (_selected) {
        for (const ArchiveEntryView& e : entries) {
            if (e.Code == *_selected) {
                selected = &e;
            }
        }
    }
    // Counts the entries of the current page, not of the whole kind. A rare star alone is enough
    // to count as found.
    int found = 0;
    for (const ArchiveEntryView* e : onPage) {
        found += e->Stamps != 0 ? 1 : 0;
    }
    DrawEntryCard(x + pw - 276, gy, DetailW, gh, snap, selected, found, static_cast<int>(onPage.size()));
}

// Draws one cell: an empty button takes the press, and the highlight, icon, name and pips are
// painted over it. The slot is the cell's place on the page, so different entries pass through it
// as pages turn; the inputs therefore name the entry.
void ArchiveScreen::CodexCell(size_t slot, float cx, float cy, float w, float h, const ArchiveEntryView& e) {
    const UiStyles& styles = UiSkin::Styles();
    // Read before the button, so the cell's own highlight follows a press on the next draw, while
    // the detail card, drawn after the cells, already shows the entry.
    const bool isSel = _selected && e.Code == *_selected;
    const Rect cell = UiSkin::R(cx, cy, w, h);
    if (_nav.Button(cell, {}, *styles.Button)) {
        _selected = e.Code;
    }
    if (isSel) {
        ArchiveGui::Fill(cell, SelectFill);
        ArchiveGui::Frame(cell, SelectFrame, std::max(2.0f, 2 * UiSkin::Scale()));
    }
    const bool discovered = e.Stamps != 0;
    // Whether the entry is discovered belongs to the inputs, because the first stamp replaces the
    // placeholder with the real name.
    const Inputs inputs = Inputs().Add(_codexKind).Add(e.Code).Add(static_cast<int64_t>(discovered));
    const std::string& name = CachedText(CodexAt(CellName, slot), inputs, [&] {
        return discovered ? EntryName(_codexKind, e.Code) : Loc::T("archive.undiscovered");
    });
    const float s = std::min(40.0f, h - 12);
    ArchiveIcons::DrawEntry(UiSkin::V(cx + 8, cy + (h - s) / 2, s, s), _codexKind, e.Code, name, discovered);
    CachedFitted(CodexAt(CellFit, slot), inputs, UiSkin::V(cx + 16 + s, cy + h / 2 - 21, w - (16 + s) - 6, 24),
                 discovered ? styles.SmallBold : ArchiveGui::Tinted(styles.SmallBold, ArchiveGui::Muted),
                 [&name] { return name; });
    const Rect pip = UiSkin::V(cx + 16 + s, cy + h / 2 + 6, 7, 7);
    // Gold marks a full set of ordinary stamps, with or without the rare star; less than that is
    // green.
    ArchiveGui::StampPips(pip.X, pip.Y, pip.Width, e.Stamps,
                          (e.Stamps & LowStamps) == LowStamps ? ArchiveGui::Gold : ArchiveGui::Green);
}

// Draws one of three cards: the page's summary when nothing is selected, the stamps of an entry
// that is discovered or whose hint is owned, or the teaser with the offer to buy the hint. The
// first two return early, so the code at the end deals with unrevealed entries alone.
void ArchiveScreen::DrawEntryCard(float x, float y, float w, float h, const ArchiveSnapshot& snap,
                                  const ArchiveEntryView* sel, int found, int total) {
    const UiStyles& styles = UiSkin::Styles();
    const ArchiveGui::StylePtr muted = ArchiveGui::Tinted(styles.SmallWrap, ArchiveGui::Muted);
    const Rect card = UiSkin::V(x, y, w, h);
    ArchiveGui::Fill(card, CardFill);
    ArchiveGui::Frame(card, CardFrame, 1);
    if (sel == nullptr) {
        Gui::Label(
            UiSkin::V(x + 12, y + 12, w - 24, 28),
            CachedText(CodexAt(CardFound), Inputs().Add(static_cast<int64_t>(found)).Add(static_cast<int64_t>(total)),
                       [&] { return "<b>" + Loc::F("archive.codex.found", found, total) + "</b>"; }),
            *styles.LabelBold);
        // An empty page gives a total of 0, which would otherwise divide by zero.
        ArchiveGui::Bar(UiSkin::V(x + 12, y + 44, w - 24, 6),
                        total < 1 ? 0.0f : static_cast<float>(found) / static_cast<float>(total), ArchiveGui::Green);
        Wrapped(x + 12, y + 62, w - 24,
                CachedText(CodexAt(CardPick), Inputs().Add(static_cast<int64_t>(found > 0)),
                           [found] { return Loc::T(found > 0 ? "archive.codex.pick" : "archive.codex.empty_hint"); }),
                muted);
        return;
    }
    const bool discovered = sel->Stamps != 0;
    // An owned hint opens the stamp texts, but the name and the entry count still wait for the
    // first stamp.
    const bool revealed = discovered || sel->HintOwned;
    const std::string& title =
        CachedText(CodexAt(CardTitle), Inputs().Add(_codexKind).Add(sel->Code).Add(static_cast<int64_t>(discovered)),
                   [&] { return discovered ? EntryName(_codexKind, sel->Code) : Loc::T("archive.undiscovered"); });
    // The icon shrinks with a short card: at a height of 200 it is 60 units, and from about 267
    // units upwards it stays at 80. The title's position and the start of the text below both
    // follow from it.
    const float s = std::min(80.0f, 0.3f * h);
    ArchiveIcons::DrawEntry(UiSkin::V(x + 12, y + 12, s, s), _codexKind, sel->Code, title, discovered);
    const float tx = x + 24 + s;
    const float tw = w - s - 36;
    CachedFitted(CodexAt(CardTitleFit), Inputs().Add(title), UiSkin::V(tx, y + 12, tw, 26), styles.LabelBold,
                 [&title] { return title; });
    CachedFitted(CodexAt(CardPage), Inputs().Add(_codexKind).Add(sel->Page).Add(sel->Role),
                 UiSkin::V(tx, y + 40, tw, 20), ArchiveGui::Tinted(styles.Tiny, ArchiveGui::Muted), [&] {
                     std::string pageLine = ArchiveScreenText::OfCode("archive.page.", sel->Page);
                     if (_codexKind == "shell") {
                         pageLine += " · " + ArchiveScreenText::OfCode("archive.role.", sel->Role);
                     }
                     return pageLine;
                 });
    const Rect pips = UiSkin::V(tx, y + 66, 12, 12);
    ArchiveGui::StampPips(pips.X, pips.Y, pips.Width, sel->Stamps, ArchiveGui::Gold);
    // The running top of the next line. The two lambdas below capture it by reference and move it
    // on as they draw.
    float ly = y + 24 + s;

    if (revealed) {
        // On a short card the lines that would run past its bottom are left out.
        const float bottom = y + h;
        const ArchiveGui::StylePtr faint = ArchiveGui::Tinted(styles.SmallWrap, FaintText);
        // Stamp row i (3 for the rare star) with its text.
        auto stampRow = [&](int i, int32_t bit) {
            const bool set = (sel->Stamps & bit) != 0;
            const ArchiveGui::StylePtr& style = set ? styles.SmallWrap : faint;
            const std::string& text =
                CachedText(CodexAt(StampText, static_cast<size_t>(i)), Inputs().Add(_codexKind).Add(sel->Role),
                           [&] { return i < 3 ? StampLine(*sel, i) : Loc::T("archive.disaster_stamp.4"); });
            const float height = WrapTo(w - 46, text, style).Height;
            if (ly + std::max(20.0f, height) > bottom) {
                return;
            }
            const Rect mark = UiSkin::V(x + 12, ly + 3, 14, 14);
            if (set) {
                ArchiveGui::Tex(mark, ArchiveIcons::Check().get(), Color::White());
            } else {
                ArchiveGui::Pips(mark.X, mark.Y, mark.Width, 0, 1, ArchiveGui::Muted);
            }
            // A row is at least 20 units high, to hold the mark, plus a gap of 6. Text that wraps
            // to 34 units moves ly on by 40.
            ly += std::max(20.0f, Wrapped(x + 34, ly, w - 46, text, style)) + 6;
        };
        // Draws a persona's text by its code, if it fits. Suffix and quoting are not among the
        // inputs, so every slot must keep to one combination of them, as the two calls below do.
        auto note = [&](size_t slot, std::string_view suffix, const ArchiveGui::StylePtr& style, bool quoted) {
            const std::string& text = CachedText(CodexAt(slot), Inputs().Add(sel->Code), [&] {
                const std::string line = ArchiveScreenText::OfCode("archive.persona.", sel->Code, suffix);
                return quoted ? "\u201C" + line + "\u201D" : line;
            });
            if (ly + WrapTo(w - 24, text, style).Height > bottom) {
                return;
            }
            ly += Wrapped(x + 12, ly, w - 24, text, style) + 4;
        };
        for (int i = 0; i < 3; ++i) {
            // Rows 0, 1 and 2 test bits 1, 2 and 4.
            stampRow(i, 1 << i);
        }
        if (_codexKind == "disaster") {
            stampRow(3, RareStar);
        }
        if (_codexKind == "persona") {
            // The second stamp unlocks the favourite and the third the quote, each by its own bit
            // and not by the number of stamps.
            if ((sel->Stamps & 2) != 0) {
                note(PersonaFavorite, ".favorite", styles.SmallWrap, false);
            }
            if ((sel->Stamps & 4) != 0) {
                note(PersonaQuote, ".quote", ArchiveGui::Tinted(styles.SmallWrap, ArchiveGui::Gold), true);
            }
        }
        // An entry revealed by its hint alone has no count line.
        if (discovered && ly + 22 <= bottom) {
            Gui::Label(UiSkin::V(x + 12, ly + 2, w - 24, 22),
                       CachedText(CodexAt(EntryCount), Inputs().Add(static_cast<int64_t>(sel->Count)),
                                  [&] { return Loc::F("archive.entry_count", sel->Count); }),
                       *ArchiveGui::Tinted(styles.Small, ArchiveGui::Muted));
        }
        return;
    }

    const float th = Wrapped(x + 12, ly, w - 24,
                             CachedText(CodexAt(HintTeaser), {}, [] { return Loc::T("archive.hint_teaser"); }), muted);
    // Hints are bought through the session for the account, so the device view stops at the
    // teaser.
    if (_practiceView) {
        return;
    }
    const bool affordable = snap.Shards >= HintPrice;
    const Rect b = UiSkin::R(x + 12, ly + th + 10, w - 24, 42);
    const ArchiveLabelCache::Label& label =
        FitOnce(CodexAt(HintBuy), {}, b.Width, styles.Button, [] { return Loc::F("archive.hint_buy", HintPrice); });
    const Color tint = Gui::Tint();
    // Tint and enabled state are saved here and restored right after the button; otherwise a hint
    // out of reach would leave all later drawing faded and disabled.
    const bool enabled = Gui::Enabled();
    if (!affordable) {
        Gui::SetTint(Color{tint.R, tint.G, tint.B, tint.A * 0.45f});
        Gui::SetEnabled(false);
    }
    // Affordability is checked again at the press, so the purchase does not depend on the disabled
    // state alone.
    if (_nav.Button(b, label.Text, *label.Style) && affordable) {
        _session->BuyArchiveHint(_codexKind, sel->Code);
    }
    Gui::SetTint(tint);
    Gui::SetEnabled(enabled);
    if (!affordable) {
        // The button covers 42 units from ly + th + 10 and so ends at 52, which leaves a gap of 6
        // above this line.
        Wrapped(x + 12, ly + th + 58, w - 24,
                CachedText(CodexAt(HintPoor), {}, [] { return Loc::T("archive.hint_poor"); }),
                ArchiveGui::Tinted(styles.SmallWrap, ArchiveGui::Warn));
    }
}

}  // namespace tarvik
