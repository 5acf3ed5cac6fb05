#include "client/services/archive/round_recap.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "client/match/match_set.h"
#include "client/services/archive/match_chronicle.h"
#include "client/services/feel/feel_signals.h"
#include "client/services/feel/shop_juice.h"
#include "client/ui/kit/feel_styles.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "core/battle/economy/combat_ledger.h"
#include "core/rules/ruleset.h"
#include "host/gui/gui.h"

namespace tarvik {

namespace {

constexpr Color RibbonColor{0.55f, 0.08f, 0.08f, 0.85f};
// The shop's Done button and its margin take this much of the right edge.
constexpr float DoneReserve = 204.0f;
constexpr float MinStrip = 160.0f;
constexpr float MinPayoutWidth = 120.0f;
constexpr float PayoutTop = 36.0f;
constexpr float PayoutHeight = 24.0f;
// A line that fits one row only below this share of its size is read more easily in rows.
constexpr float OneRowFloor = 0.85f;
// The rows lie between the ribbon and the tabs, each row's font at most this share of the rows' pitch.
constexpr float RowsTop = 35.0f;
constexpr float RowsHeight = 30.0f;
constexpr float FontShareOfPitch = 14.0f / 15.0f;
constexpr size_t MaxRows = RoundRecap::PayoutLayout::MaxRows;

bool SameLine(const std::optional<LedgerLine>& a, const std::optional<LedgerLine>& b) {
    if (a.has_value() != b.has_value()) {
        return false;
    }
    if (!a.has_value()) {
        return true;
    }
    return a->Seat == b->Seat && a->Base == b->Base && a->DamageBonus == b->DamageBonus &&
           a->KillBonus == b->KillBonus && a->CellBonus == b->CellBonus && a->EnvKillBonus == b->EnvKillBonus &&
           a->RepairPenalty == b->RepairPenalty && a->Interest == b->Interest && a->CatchUp == b->CatchUp &&
           a->TrickBonus == b->TrickBonus && a->Total == b->Total;
}

// One part of a seat's pay and the text that shows it.
struct PayTerm {
    std::string_view Key;
    int LedgerLine::*Amount;
};

// In ledger order. A round pays only a few of them, and all ten figures do not fit the strip beside the Done button, so
// the line names only the parts that paid something (or took something away).
constexpr std::array<PayTerm, 9> PayTerms{{
    {.Key = "shop.payout.base", .Amount = &LedgerLine::Base},
    {.Key = "shop.payout.damage", .Amount = &LedgerLine::DamageBonus},
    {.Key = "shop.payout.kills", .Amount = &LedgerLine::KillBonus},
    {.Key = "shop.payout.cells", .Amount = &LedgerLine::CellBonus},
    {.Key = "shop.payout.env", .Amount = &LedgerLine::EnvKillBonus},
    {.Key = "shop.payout.repair", .Amount = &LedgerLine::RepairPenalty},
    {.Key = "shop.payout.interest", .Amount = &LedgerLine::Interest},
    {.Key = "shop.payout.catch_up", .Amount = &LedgerLine::CatchUp},
    {.Key = "shop.payout.tricks", .Amount = &LedgerLine::TrickBonus},
}};

// The line's pieces, between which it may be broken: the total with the first part, then one piece a part.
std::vector<std::string> PayoutPieces(const LedgerLine& line) {
    std::vector<std::string> pieces{Loc::F("shop.payout.total", line.Total)};
    bool first = true;
    for (const PayTerm& term : PayTerms) {
        const int amount = line.*term.Amount;
        if (amount == 0) {
            continue;
        }
        if (first) {
            pieces.front() += " = " + Loc::F(term.Key, amount);
            first = false;
        } else {
            pieces.push_back(Loc::F(term.Key, amount));
        }
    }
    return pieces;
}

std::string Joined(const std::vector<std::string>& pieces, size_t from, size_t to) {
    std::string text;
    for (size_t i = from; i < to; ++i) {
        if (i > from) {
            text += ' ';
        }
        text += pieces[i];
    }
    return text;
}

struct RecapState {
    // The set last drawn, known by its address and its serial together, since a new set may take a freed address.
    const MatchSet* For = nullptr;
    uint64_t ForSerial = 0;
    int Seat = -2;
    int Version = -1;
    int EarningsSeat = -2;
    bool HasSource = false;
    std::optional<LedgerLine> Source;
    int SourceCredits = 0;
    std::string Earnings;
    // The pieces that the payout line may be broken between; one piece for the round reward.
    std::vector<std::string> Pieces;
    // The headline fitted to the ribbon, kept while the headline, the width and the skin stay.
    std::string Headline;
    std::string HeadlineFitted;
    TextFit::StylePtr HeadlineStyle;
    float HeadlineWidth = -1.0f;
    uint64_t Generation = 0;
    // The payout line laid out in its rows, kept while the text, the strip and the skin stay.
    std::string PayoutSource;
    float PayoutStrip = -1.0f;
    float PayoutWidth = -1.0f;
    uint64_t PayoutGeneration = 0;
    RoundRecap::PayoutLayout Payout;
};

RecapState& State() {
    static RecapState state;
    return state;
}

std::optional<LedgerLine> LineOf(const MatchSet& set, int seat) {
    if (!set.LastPayouts.has_value()) {
        return std::nullopt;
    }
    for (const LedgerLine& line : *set.LastPayouts) {
        if (line.Seat == seat) {
            return line;
        }
    }
    return std::nullopt;
}

void RefreshEarnings(RecapState& state, const MatchSet& set, int seat) {
    std::optional<LedgerLine> line = LineOf(set, seat);
    const int credits = set.Rules() != nullptr ? set.Rules()->CreditsPerShop : 0;
    if (state.HasSource && state.Version == Loc::Version() && state.EarningsSeat == seat &&
        SameLine(state.Source, line) && state.SourceCredits == credits) {
        return;
    }
    state.HasSource = true;
    state.Version = Loc::Version();
    state.EarningsSeat = seat;
    state.SourceCredits = credits;
    state.Source = line;
    if (line.has_value()) {
        state.Pieces = PayoutPieces(*line);
    } else {
        state.Pieces = {Loc::F("award.ui.round_reward", credits)};
    }
    state.Earnings = Joined(state.Pieces, 0, state.Pieces.size());
}

void DrawHeadline(RecapState& state, const std::string& headline, const Rect& r) {
    Gui::DrawTexture(r, *UiSkin::Tex(RibbonColor));
    const TextFit::StylePtr& style = FeelStyles::Ribbon();
    if (state.Headline != headline || state.HeadlineWidth != r.Width || state.Generation != UiSkin::Generation()) {
        state.Headline = headline;
        state.HeadlineWidth = r.Width;
        state.Generation = UiSkin::Generation();
        state.HeadlineFitted = TextFit::Fit(style, headline, r.Width, state.HeadlineStyle);
    }
    GuiText::Label(r, state.HeadlineFitted, state.HeadlineStyle != nullptr ? *state.HeadlineStyle : *style);
}

// A break of the line's pieces into rows: the piece each row starts with (and one past the last), and the widest
// row's width, virtual units at the style's own size.
struct RowBreak {
    std::array<size_t, MaxRows + 1> Starts{};
    float Widest = 0.0f;
};

// The break into `rows` rows that leaves the widest row narrowest: it sets the size of all of them. `widths` holds the
// width of pieces i to j - 1 as one row at i * count + j - 1.
RowBreak NarrowestBreak(const std::vector<float>& widths, size_t count, size_t rows) {
    const auto width = [&widths, count](size_t from, size_t to) { return widths[from * count + to - 1]; };
    RowBreak best;
    best.Widest = std::numeric_limits<float>::max();
    RowBreak at;
    at.Starts[rows] = count;
    // Each place for the cut that starts `row`, after the cut before it and leaving a piece to every later row.
    const auto cut = [&](const auto& self, size_t row, float widest) -> void {
        const size_t from = at.Starts[row - 1];
        if (row == rows) {
            at.Widest = std::max(widest, width(from, count));
            if (at.Widest < best.Widest) {
                best = at;
            }
            return;
        }
        for (size_t start = from + 1; start + (rows - row) <= count; ++start) {
            at.Starts[row] = start;
            self(self, row + 1, std::max(widest, width(from, start)));
        }
    };
    cut(cut, 1, 0.0f);
    return best;
}

TextFit::StylePtr SizedCopy(const TextFit::StylePtr& style, int px) {
    GuiStyle copy = *style;
    copy.FontSize = px;
    copy.WordWrap = false;
    return std::make_shared<const GuiStyle>(std::move(copy));
}

// Where the line goes, in virtual units: on one row as it stands; shrunk on the whole strip's row when it fits there
// at nearly its size; else broken between its parts into two or three rows under the ribbon, as many as give the
// larger text.
void LayOutPayout(RecapState& state, float a, float b, float x, float width) {
    RoundRecap::PayoutLayout& layout = state.Payout;
    const TextFit::StylePtr& style = UiSkin::Styles().SmallBold;
    const float scale = std::max(UiSkin::Scale(), 0.01f);
    const float natural = style->CalcSize(state.Earnings).x / scale;
    layout.RowCount = 1;
    layout.Rows[0] = state.Earnings;
    if (natural <= width) {
        layout.Places[0] = {x, PayoutTop, width, PayoutHeight};
        layout.Style = style;
        return;
    }
    layout.Places[0] = {a, PayoutTop, b, PayoutHeight};
    const std::vector<std::string>& pieces = state.Pieces;
    if (natural * OneRowFloor <= b || pieces.size() < 2) {
        layout.Style = TextFit::Style(style, state.Earnings, b * scale);
        return;
    }
    const size_t count = pieces.size();
    std::vector<float> widths(count * count, 0.0f);
    for (size_t from = 0; from < count; ++from) {
        for (size_t to = from + 1; to <= count; ++to) {
            widths[from * count + to - 1] = style->CalcSize(Joined(pieces, from, to)).x / scale;
        }
    }
    const float size = static_cast<float>(style->FontSize) / scale;
    RowBreak chosen;
    size_t rows = 0;
    float share = 0.0f;
    for (size_t n = 2; n <= std::min(MaxRows, count); ++n) {
        const RowBreak at = NarrowestBreak(widths, count, n);
        const float pitchShare = RowsHeight / static_cast<float>(n) * FontShareOfPitch / size;
        const float fits = std::min(pitchShare, b / std::max(at.Widest, 1.0f));
        // Fewer rows where they give as large a text.
        if (fits > share) {
            chosen = at;
            rows = n;
            share = fits;
        }
    }
    layout.RowCount = static_cast<int>(rows);
    size_t widest = 0;
    for (size_t row = 0; row < rows; ++row) {
        layout.Rows[row] = Joined(pieces, chosen.Starts[row], chosen.Starts[row + 1]);
        if (widths[chosen.Starts[row] * count + chosen.Starts[row + 1] - 1] >
            widths[chosen.Starts[widest] * count + chosen.Starts[widest + 1] - 1]) {
            widest = row;
        }
        const float pitch = RowsHeight / static_cast<float>(rows);
        layout.Places[row] = {a, RowsTop + pitch * static_cast<float>(row), b, pitch};
    }
    // Glyphs do not all shrink in step with the font: the size is stepped down until the widest row fits.
    int px = std::max(1, static_cast<int>(std::floor(static_cast<float>(style->FontSize) * share)));
    layout.Style = SizedCopy(style, px);
    while (px > 1 && layout.Style->CalcSize(layout.Rows[widest]).x > b * scale) {
        --px;
        layout.Style = SizedCopy(style, px);
    }
}

void DrawPayout(RecapState& state, float a, float b, float x, float width) {
    if (state.PayoutSource != state.Earnings || state.PayoutStrip != b || state.PayoutWidth != width ||
        state.PayoutGeneration != UiSkin::Generation()) {
        state.PayoutSource = state.Earnings;
        state.PayoutStrip = b;
        state.PayoutWidth = width;
        state.PayoutGeneration = UiSkin::Generation();
        LayOutPayout(state, a, b, x, width);
    }
    const RoundRecap::PayoutLayout& layout = state.Payout;
    for (int row = 0; row < layout.RowCount; ++row) {
        const Rect& place = layout.Places[static_cast<size_t>(row)];
        GuiText::Label(UiSkin::V(place.X, place.Y, place.Width, place.Height), layout.Rows[static_cast<size_t>(row)],
                       *layout.Style);
    }
}

}  // namespace

void RoundRecap::DrawShopHeader(const MatchSet* set, int seat, float w) {
    if (set == nullptr) {
        return;
    }
    RecapState& state = State();
    if (set != state.For || set->Serial() != state.ForSerial) {
        state.For = set;
        state.ForSerial = set->Serial();
        state.HasSource = false;
        state.Earnings.clear();
        state.Seat = -2;
    }
    RefreshEarnings(state, *set, seat);
    if (seat != state.Seat) {
        state.Seat = seat;
        FeelSignals::RaiseShopOpened(seat);
    }

    FeelStyles::Ensure();
    const float a = w / 2.0f + 8.0f;
    const float b = w - DoneReserve - a;
    if (b >= MinStrip) {
        const RoundReport* report = MatchChronicle::LastReport();
        if (report != nullptr && !report->Headline.empty()) {
            DrawHeadline(state, report->Headline, UiSkin::V(a, 8.0f, b, 26.0f));
        }
        const float x = std::max(a, 0.62f * w);
        const float width = w - DoneReserve - x;
        if (width >= MinPayoutWidth) {
            DrawPayout(state, a, b, x, width);
        }
    }
    ShopJuice::Draw();
}

const std::string& RoundRecap::Earnings() {
    return State().Earnings;
}

const RoundRecap::PayoutLayout& RoundRecap::Payout() {
    return State().Payout;
}

void RoundRecap::ResetForTests() {
    State() = RecapState();
}

}  // namespace tarvik
