#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/app/archive/archive_label_cache.h"
#include "client/app/archive/archive_wrap_cache.h"
#include "client/services/archive/archive_entry_view.h"
#include "client/ui/kit/menu_nav.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "host/gui/gui.h"
#include "host/gui/gui_style.h"
#include "host/gui/rect.h"
#include "host/render/shading/color.h"

namespace tarvik {

class OnlineSession;
struct ArchiveSnapshot;
struct ArchiveMedalView;
struct ArchivePostcardView;
struct ArchiveChallengeView;

/// The account's collection screen: a dark backdrop and one panel (at most 860 x 620 virtual units) with the rank
/// header, five tabs (career and shop, medals and weekly challenges, codex, postcards, showcase) and, on request, the
/// device's practice notebook instead of the account's stamps. Every pass draws afresh from the session's fields
/// and the notebook; the screen keeps only view state, and every load and purchase goes through the session, whose
/// answer shows on a later pass. Names and codes from the server are drawn as they stand, never read as markup.
/// Main thread only; `Draw` inside a GUI callback.
class ArchiveScreen {
public:
    using StylePtr = std::shared_ptr<const GuiStyle>;

    static constexpr float DetailW = 260.0f;
    static constexpr float MedalRowH = 46.0f;
    static constexpr int PostcardsPerPage = 9;
    static constexpr int HintPrice = 20;
    static constexpr int TabCount = 5;

    explicit ArchiveScreen(std::shared_ptr<OnlineSession> session);

    [[nodiscard]] bool Visible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }

    /// Opens the screen and asks the session for the snapshot, the three codex kinds, the postcards and the
    /// challenges (and loads the notebook while the device view is on).
    void Show();
    void Hide() { _visible = false; }
    /// Once a frame while visible, before drawing: Cancel closes, the other menu keys move and press the focus.
    void HandleKeys();
    /// One GUI pass; nothing while hidden.
    void Draw();

    // View state that scripted reviews set between frames; everything else is derived from it on each pass.
    /// 0 career, 1 medals, 2 codex, 3 postcards; any other value shows the showcase.
    [[nodiscard]] int32_t Tab() const { return _tab; }
    void SetTab(int32_t tab) { _tab = tab; }
    [[nodiscard]] const std::string& CodexKind() const { return _codexKind; }
    void SetCodexKind(std::string kind) { _codexKind = std::move(kind); }
    [[nodiscard]] const std::string& Page() const { return _page; }
    void SetPage(std::string page) { _page = std::move(page); }
    [[nodiscard]] const std::optional<std::string>& Selected() const { return _selected; }
    void SetSelected(std::optional<std::string> code) { _selected = std::move(code); }
    [[nodiscard]] bool PracticeView() const { return _practiceView; }
    void SetPracticeView(bool on) { _practiceView = on; }

    [[nodiscard]] int32_t PostcardPage() const { return _postcardPage; }
    [[nodiscard]] const std::optional<std::string>& SelectedPostcardId() const { return _selectedPostcardId; }
    [[nodiscard]] const std::optional<std::string>& PostcardNote() const { return _postcardNote; }
    /// The pending showcase choice (none is empty).
    [[nodiscard]] const std::optional<std::string>& SelMedal() const { return _selMedal; }
    [[nodiscard]] const std::optional<std::string>& SelPostcard() const { return _selPostcard; }
    [[nodiscard]] bool SelPublic() const { return _selPublic; }
    [[nodiscard]] const MenuNav& Nav() const { return _nav; }

    /// Tab label keys in tab order.
    [[nodiscard]] static const std::array<std::string_view, TabCount>& TabKeys();
    [[nodiscard]] static const std::array<std::string_view, 3>& CodexKinds();
    [[nodiscard]] static const std::vector<std::string_view>& ShellPages();
    [[nodiscard]] static const std::vector<std::string_view>& DisasterPages();
    [[nodiscard]] static const std::vector<std::string_view>& PersonaPages();
    /// The ribbons in display order, with their colours.
    struct RibbonRow {
        std::string_view Code;
        Color Colour;
    };
    [[nodiscard]] static const std::array<RibbonRow, 8>& RibbonOrder();

    /// The localised name of a codex entry of a kind ("shell", "disaster" or "persona").
    [[nodiscard]] static std::string EntryName(std::string_view kind, std::string_view code);
    [[nodiscard]] static std::string CosmeticName(std::string_view kind, std::string_view code);
    /// The text word-wrapped to w virtual units in the style (`SmallWrap` when none) and drawn as a label at (x, y),
    /// as high as the wrapped text plus 2; returns that height in virtual units. The lines that would reach below
    /// `bottom` are left out (and do not count in the height). Texts it has wrapped before at the same width are not
    /// wrapped again.
    float Wrapped(float x, float y, float w, std::string_view text, const StylePtr& style = nullptr,
                  float bottom = std::numeric_limits<float>::infinity());
    /// The text as `Wrapped` wraps it, with its height, not drawn.
    const ArchiveWrapCache::Wrapped& WrapTo(float w, std::string_view text, const StylePtr& style = nullptr);
    [[nodiscard]] static const std::vector<std::string_view>& PagesOf(std::string_view kind);
    [[nodiscard]] static int PopCount(int32_t v);
    /// The pages of a medal list for the space between top and bottom (the cards' rows, the cards a page).
    struct MedalLayout {
        int Rows = 1;
        int PerPage = 3;
        int Pages = 1;
    };
    [[nodiscard]] static MedalLayout LayoutMedals(float top, float bottom, int count);
    /// The key of the nearest-medal order: progress towards the next tier below tier 3, -1 from tier 3.
    [[nodiscard]] static float NearestKey(const ArchiveMedalView& m);
    /// The partly stamped entries, most stamps first (stable), into `out`.
    static void NearestEntries(const std::vector<ArchiveEntryView>& all, std::vector<const ArchiveEntryView*>& out);
    /// Steps a slot through options; a value not in them counts as none (the first option, the empty string).
    static void Cycle(std::optional<std::string>& current, const std::vector<std::string>& options, int dir);
    [[nodiscard]] static std::vector<std::string> MedalOptions(const ArchiveSnapshot& snap);
    [[nodiscard]] static std::vector<std::string> TitleOptions(const ArchiveSnapshot& snap);
    [[nodiscard]] std::vector<std::string> PostcardOptions() const;
    [[nodiscard]] static std::string TitleName(std::string_view code);
    [[nodiscard]] static int32_t MedalTierOf(const ArchiveSnapshot& snap, std::string_view code);
    [[nodiscard]] const ArchivePostcardView* FindPostcard(const std::optional<std::string>& id) const;
    /// The codex entries of the current kind: the session's, or the notebook's over the whole catalogue.
    [[nodiscard]] const std::vector<ArchiveEntryView>& CurrentEntries();
    [[nodiscard]] static ArchiveEntryView PracticeEntry(std::string_view kind, std::string_view code,
                                                        std::string_view page, std::string_view role, int32_t stamps);

private:
    /// The style a wrapped text is drawn in: the given one, else `SmallWrap`.
    [[nodiscard]] static const StylePtr& WrapStyle(const StylePtr& style);

    // Frame.
    void DrawHeader(float x, float y, float pw, const ArchiveSnapshot* snap);
    void DrawLevelRow(float x, float y, float w, const ArchiveSnapshot& snap);
    void DrawRibbons(float x, float y, float w, const ArchiveSnapshot& snap);
    void Ribbon(const Rect& r, Color c, size_t slot, std::string_view label);
    void DrawPracticeToggle(float x, float y, float w);
    void DrawLoading(float x, float y, float pw, float bodyH);
    /// A text through the label cache, formed by `make` only when the inputs change.
    template <class Make>
    const std::string& CachedText(size_t slot, const ArchiveLabelCache::Inputs& inputs, Make&& make);
    /// A text fitted to a width through the label cache: `make` forms it only when the inputs change.
    template <class Make>
    const ArchiveLabelCache::Label& FitOnce(size_t slot, ArchiveLabelCache::Inputs inputs, float widthPx,
                                            const StylePtr& style, Make&& make);
    /// A label fitted to r's width through the label cache.
    template <class Make>
    void CachedFitted(size_t slot, ArchiveLabelCache::Inputs inputs, const Rect& r, const StylePtr& style, Make&& make);

    // Slots of the label cache, one for each text the screen keeps.
    enum LabelSlot : size_t {
        TitleSlot,
        RankSlot,
        LevelSlot,
        SeasonSlot,
        CloseSlot,
        OnlineSlot,
        DeviceSlot,
        ToggleCaptionSlot,
        TabSlot,
        RibbonSlot = TabSlot + TabCount,
        RibbonFitSlot = RibbonSlot + 8,
        RibbonTipSlot = RibbonFitSlot + 8,
        CareerSlot = RibbonTipSlot + 8,
        CodexSlot = CareerSlot + 128,
        MedalSlot = CodexSlot + 128,
        PostcardSlot = MedalSlot + 256,
        ShowcaseSlot = PostcardSlot + 64,
        LabelSlotCount = ShowcaseSlot + 16,
    };
    static constexpr size_t WrappedTexts = 16;

public:
    /// Where the career tab's labels start in the label cache.
    static constexpr size_t CareerLabelBase = CareerSlot;
    static constexpr size_t CodexLabelBase = CodexSlot;
    static constexpr size_t MedalLabelBase = MedalSlot;
    static constexpr size_t PostcardLabelBase = PostcardSlot;
    static constexpr size_t ShowcaseLabelBase = ShowcaseSlot;

private:
    // Career.
    void DrawCareer(float x, float y, float pw, float bodyH, const ArchiveSnapshot& snap);
    void DrawTrophies(float x, float ly, float half, float bottom, const ArchiveSnapshot& snap);
    void TrophyRow(size_t slot, float x, float ly, float half, std::string_view code, int32_t count);
    void DrawShop(float x, float y, float half, float bottom, const ArchiveSnapshot& snap);
    static void Line(float x, float y, float w, std::string_view text);

    // Medals and challenges.
    void DrawMedals(float x, float y, float pw, float bodyH, const ArchiveSnapshot& snap);
    float DrawChallenges(float x, float y, float pw);
    float ChallengeProgress(size_t slot, float right, float midY, const ArchiveChallengeView& c);
    void MedalCard(size_t slot, float x, float y, float w, const ArchiveMedalView& m);

    // Codex.
    void DrawCodex(float x, float y, float pw, float bodyH, const ArchiveSnapshot& snap);
    void CodexCell(size_t slot, float cx, float cy, float w, float h, const ArchiveEntryView& e);
    void DrawEntryCard(float x, float y, float w, float h, const ArchiveSnapshot& snap, const ArchiveEntryView* sel,
                       int found, int total);
    [[nodiscard]] std::string StampLine(const ArchiveEntryView& sel, int i) const;

    // Postcards.
    void DrawPostcards(float x, float y, float pw, float bodyH, const ArchiveSnapshot& snap);
    void DrawEmptyAlbum(float x, float y, float pw, float avail);
    /// The caption in the column (x, w) down to `bottom`; the save note beside the button may run on to `noteRight`.
    void DrawPostcardCaption(float x, float ly, float w, float bottom, float noteRight, const ArchivePostcardView& sel,
                             const ArchiveSnapshot& snap);
    /// One caption line in `Small` tinted with the colour, fitted, its text through the label cache; ly advances by
    /// 22. A line that would reach below `limit` is left out: false, and ly stays.
    template <class Make>
    bool CaptionLine(size_t slot, const ArchiveLabelCache::Inputs& inputs, float x, float& ly, float w, float limit,
                     Color color, Make&& make);

    // Showcase.
    void DrawShowcase(float x, float y, float pw, float bodyH, const ArchiveSnapshot& snap);
    float SlotRow(float x, float y, float pw, std::string_view label, std::string_view value,
                  const std::function<void()>& next, const std::function<void()>& prev);
    [[nodiscard]] std::string MedalSlotLabel(const ArchiveSnapshot& snap) const;
    [[nodiscard]] std::string TitleSlotLabel() const;
    [[nodiscard]] std::string PostcardSlotLabel() const;

    std::shared_ptr<OnlineSession> _session;
    MenuNav _nav;
    int32_t _tab = 0;
    std::string _codexKind = "shell";
    std::string _page = "basic";
    std::optional<std::string> _selected;
    bool _practiceView = false;
    std::optional<std::string> _postcardNote;
    int32_t _postcardPage = 0;
    int32_t _medalPage = 0;
    // The shop's page on screens too short for all its rows.
    int32_t _shopPage = 0;
    std::optional<std::string> _selectedPostcardId;
    bool _showcaseSynced = false;
    std::optional<std::string> _selMedal;
    std::optional<std::string> _selTitle;
    std::optional<std::string> _selPostcard;
    bool _selPublic = false;
    bool _visible = false;
    ArchiveLabelCache _labels{LabelSlotCount};
    // More than the wrapped texts of any one pass, so that a steady pass finds all of them.
    ArchiveWrapCache _wraps{WrappedTexts};
    // The device view's entries, rebuilt on each pass.
    std::vector<ArchiveEntryView> _deviceEntries;
    // Lists each pass sorts or filters, kept so that a steady pass reuses their room.
    std::vector<const ArchiveMedalView*> _sortedMedals;
    std::vector<const ArchiveEntryView*> _nearestEntries;
    std::vector<const ArchiveEntryView*> _pageEntries;
    std::vector<std::string_view> _ownedThemes;
    std::vector<std::pair<std::string_view, int32_t>> _deviceTrophies;
};

template <class Make>
const std::string& ArchiveScreen::CachedText(size_t slot, const ArchiveLabelCache::Inputs& inputs, Make&& make) {
    return _labels.Get(slot, inputs, nullptr, [&](ArchiveLabelCache::Label& out) { out.Text = make(); }).Text;
}

template <class Make>
const ArchiveLabelCache::Label& ArchiveScreen::FitOnce(size_t slot, ArchiveLabelCache::Inputs inputs, float widthPx,
                                                       const StylePtr& style, Make&& make) {
    inputs.Add(widthPx);
    return _labels.Get(slot, inputs, style, [&](ArchiveLabelCache::Label& out) {
        const std::string text = make();
        out.Text = TextFit::Fit(style, text, widthPx, out.Style);
    });
}

template <class Make>
void ArchiveScreen::CachedFitted(size_t slot, ArchiveLabelCache::Inputs inputs, const Rect& r, const StylePtr& style,
                                 Make&& make) {
    const ArchiveLabelCache::Label& label = FitOnce(slot, inputs, r.Width, style, std::forward<Make>(make));
    Gui::Label(r, label.Text, *label.Style);
}

}  // namespace tarvik
