#include "client/services/archive/round_recap.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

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

std::string PayoutText(const LedgerLine& line) {
    std::string text = Loc::F("shop.payout.total", line.Total);
    const char* separator = " = ";
    for (const PayTerm& term : PayTerms) {
        const int amount = line.*term.Amount;
        if (amount != 0) {
            text += separator;
            text += Loc::F(term.Key, amount);
            separator = " ";
        }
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
    // The headline fitted to the ribbon, kept while the headline, the width and the skin stay.
    std::string Headline;
    std::string HeadlineFitted;
    TextFit::StylePtr HeadlineStyle;
    float HeadlineWidth = -1.0f;
    uint64_t Generation = 0;
    // The payout line fitted to its rectangle, kept the same way.
    std::string PayoutSource;
    std::string PayoutFitted;
    TextFit::StylePtr PayoutStyle;
    float PayoutWidth = -1.0f;
    uint64_t PayoutGeneration = 0;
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
        state.Earnings = PayoutText(*line);
    } else {
        state.Earnings = Loc::F("award.ui.round_reward", credits);
    }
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
        const UiStyles& styles = UiSkin::Styles();
        Rect r = UiSkin::V(x, 36.0f, width, 24.0f);
        if (styles.SmallBold->CalcSize(state.Earnings).x > r.Width) {
            r = UiSkin::V(a, 36.0f, b, 24.0f);
        }
        if (width >= MinPayoutWidth) {
            // Shrunk to fit, and cut after the total when even the smallest size is too wide.
            if (state.PayoutWidth != r.Width || state.PayoutGeneration != UiSkin::Generation() ||
                state.PayoutSource != state.Earnings) {
                state.PayoutWidth = r.Width;
                state.PayoutGeneration = UiSkin::Generation();
                state.PayoutSource = state.Earnings;
                state.PayoutFitted = TextFit::Fit(styles.SmallBold, state.Earnings, r.Width, state.PayoutStyle);
            }
            GuiText::Label(r, state.PayoutFitted,
                           state.PayoutStyle != nullptr ? *state.PayoutStyle : *styles.SmallBold);
        }
    }
    ShopJuice::Draw();
}

const std::string& RoundRecap::Earnings() {
    return State().Earnings;
}

void RoundRecap::ResetForTests() {
    State() = RecapState();
}

}  // namespace tarvik
