#include "client/services/archive/round_recap.h"

#include <algorithm>
#include <array>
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
// A line that fits one row only below this share of its size is read more easily in two rows.
constexpr float OneRowFloor = 0.85f;
// Two rows lie between the ribbon and the tabs, at most this share of the line's size so that both fit there.
constexpr float TwoRowTop = 35.0f;
constexpr float TwoRowHeight = 15.0f;
constexpr float TwoRowShare = 14.0f / 15.0f;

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

// Where the line goes, in virtual units: on one row as it stands; shrunk on the whole strip's row when it fits there
// at nearly its size; else broken between two parts into the two rows under the ribbon.
void LayOutPayout(RecapState& state, float a, float b, float x, float width) {
    RoundRecap::PayoutLayout& layout = state.Payout;
    const TextFit::StylePtr& style = UiSkin::Styles().SmallBold;
    const float scale = std::max(UiSkin::Scale(), 0.01f);
    const float natural = style->CalcSize(state.Earnings).x / scale;
    layout.RowCount = 1;
    layout.Rows[0] = state.Earnings;
    layout.Rows[1].clear();
    if (natural <= width) {
        layout.Places[0] = {x, PayoutTop, width, PayoutHeight};
        layout.Style = style;
        return;
    }
    layout.Places[0] = {a, PayoutTop, b, PayoutHeight};
    if (natural * OneRowFloor <= b || state.Pieces.size() < 2) {
        layout.Style = TextFit::Style(style, state.Earnings, b * scale);
        return;
    }
    // The break that leaves the wider row narrowest.
    size_t best = 1;
    float bestWidth = natural;
    for (size_t at = 1; at < state.Pieces.size(); ++at) {
        const float wider = std::max(style->CalcSize(Joined(state.Pieces, 0, at)).x,
                                     style->CalcSize(Joined(state.Pieces, at, state.Pieces.size())).x) /
                            scale;
        if (wider < bestWidth) {
            bestWidth = wider;
            best = at;
        }
    }
    layout.RowCount = 2;
    layout.Rows[0] = Joined(state.Pieces, 0, best);
    layout.Rows[1] = Joined(state.Pieces, best, state.Pieces.size());
    const std::string& wider =
        style->CalcSize(layout.Rows[0]).x >= style->CalcSize(layout.Rows[1]).x ? layout.Rows[0] : layout.Rows[1];
    layout.Style = TextFit::Style(style, wider, std::min(b, bestWidth * TwoRowShare) * scale);
    for (int row = 0; row < 2; ++row) {
        layout.Places[static_cast<size_t>(row)] = {a, TwoRowTop + TwoRowHeight * static_cast<float>(row), b,
                                                   TwoRowHeight};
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
