/*
 * Plays a round report as a run of cards over the result screen, all from one static state.
 * Prepare builds the cards and marks them pending; the next DrawIfActive shows the first, which
 * stamps its start time and raises the feel signal. From then on keys, buttons and the online
 * timer all go through Next, which shows the following card or ends the run, while a skip ends it
 * at once. The cards stay in the state after the run, until Prepare or Cancel replaces or clears
 * them. The ribbon is drawn only when no card is active.
 */
#include "client/services/archive/award_ceremony.h"

#include <algorithm>
#include <cmath>

#include "client/services/archive/award_def.h"
#include "client/services/archive/match_chronicle.h"
#include "client/services/archive/round_report.h"
#include "client/services/feel/feel_signals.h"
#include "client/ui/input/game_input.h"
#include "client/ui/input/key_bindings.h"
#include "client/ui/kit/feel_styles.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/loc_text.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "host/app/time.h"
#include "host/gui/gui.h"

namespace tarvik {

namespace {

constexpr size_t CardCapacity = 6;
constexpr Color Dim{0.02f, 0.04f, 0.08f, 0.7f};
constexpr Color RibbonColor{0.55f, 0.08f, 0.08f, 0.9f};
constexpr float CardMaxW = 580.0f;
constexpr float CardMaxH = 340.0f;
constexpr float RiseUnits = 40.0f;
constexpr float EntranceRate = 4.0f;
constexpr float TowardWhite = 0.25f;
constexpr float RibbonMaxW = 720.0f;
constexpr float RibbonH = 32.0f;
constexpr float RibbonTopLimit = 96.0f;
/// Between the ribbon at the bottom and the screen's edge or what stands at its left.
constexpr float RibbonGap = 8.0f;

// Pending means the cards are built but not started, Active that the card at Index is on screen;
// the code never leaves both set. Index is reset when a pending run starts, not when its cards are
// built.
struct CeremonyState {
    std::vector<AwardCeremony::Card> Cards;
    int Index = 0;
    bool Pending = false;
    bool Active = false;
    bool Online = false;
    float ShownAt = 0.0f;
    // Counts the cards shown: each card's buttons are its own, so that a card which comes up in the frame the
    // player taps the one before is not pressed by that tap.
    std::uint64_t Shows = 0;
    // The whole text before fitting; while it is empty no ribbon is drawn.
    std::string Ribbon;
    // The ribbon text fitted to its width, kept while the width, the skin and the text stay.
    std::string RibbonFitted;
    TextFit::StylePtr RibbonStyle;
    // No drawn width equals -1, so that value forces a refit. Whoever changes Ribbon must set it,
    // because DrawRibbon compares only the width and the skin generation, not the text.
    float RibbonWidthPx = -1.0f;
    uint64_t RibbonGeneration = 0;

    // An opening card, three awards (AwardPicker::MaxAwards) and a set card make five, so such a
    // run fits without reallocating.
    CeremonyState() { Cards.reserve(CardCapacity); }
};

CeremonyState& State() {
    static CeremonyState state;
    return state;
}

// Unscaled, so a paused or slowed game neither stalls the entrance nor stretches the online timer.
float Now() {
    return static_cast<float>(Time::UnscaledNow());
}

// Moves each channel a quarter of its remaining way to 1 and keeps the alpha: 0.2 becomes 0.4,
// while 1 stays 1.
Color Lighter(Color c) {
    return {c.R + (1.0f - c.R) * TowardWhite, c.G + (1.0f - c.G) * TowardWhite, c.B + (1.0f - c.B) * TowardWhite, c.A};
}

// Takes a rect in screen coordinates, so callers convert virtual ones through UiSkin::V first.
void Fill(const Rect& r, Color c) {
    Gui::DrawTexture(r, *UiSkin::Tex(c));
}

}  // namespace

// The order of the Add calls is the order of showing. A run still on screen is dropped and its
// cards are replaced.
void AwardCeremony::Prepare(const RoundReport& r, bool online) {
    CeremonyState& state = State();
    state.Cards.clear();
    state.Online = online;
    state.Ribbon = r.Headline.empty() ? std::string() : Loc::F("award.ui.breaking", r.Headline);
    state.RibbonWidthPx = -1.0f;
    // Only the most valuable player's card uses this joined text as its footer; without such a
    // player the headline and the grudge fill the line and the footer separately.
    std::string body = r.Headline;
    if (r.Grudge.has_value()) {
        body += "\n";
        body += *r.Grudge;
    }
    if (r.MvpSeat < 0) {
        Add(Loc::T("award.ui.headline"), "", -1, r.Headline, r.Grudge.value_or(""), r, true);
    } else {
        Add("MVP", Loc::T("award.ui.star"), r.MvpSeat, r.MvpLine.value_or(""), body, r, true);
    }
    for (const AwardResult& award : r.Awards) {
        if (award.Def == nullptr) {
            continue;
        }
        // The texts are looked up now and copied into the card, so a later change of language
        // leaves the built cards as they are.
        Add(award.Def->Title(), "“" + award.Def->Nick() + "”", award.Seat, award.Line, "", r, false);
    }
    if (r.SetFinal && r.SetMvpSeat >= 0) {
        std::string footer;
        for (const AwardResult& award : r.SetAwards) {
            if (award.Def == nullptr) {
                continue;
            }
            // Testing the footer rather than the loop position keeps a skipped award from leaving
            // a stray separator at the front.
            if (!footer.empty()) {
                footer += " · ";
            }
            footer += award.Def->Title() + " " + r.NameOf(award.Seat);
        }
        // The reference points into the card vector and holds only until the next Add, so the
        // kicker is set straight away.
        Card& card = Add(Loc::T("award.ui.series_champ"), Loc::T("award.ui.front_page"), r.SetMvpSeat, r.SetHeadline,
                         footer, r, true);
        card.Kicker = Loc::T("award.ui.series_recap");
    }
    // Numbering waits until all cards exist, because each kicker shows the total. With an opening
    // card, three awards and a set card, the first four read 1/5 to 4/5 and the set card keeps the
    // kicker it already has.
    const int total = static_cast<int>(state.Cards.size());
    for (int i = 0; i < total; ++i) {
        Card& card = state.Cards[static_cast<size_t>(i)];
        if (card.Kicker.empty()) {
            card.Kicker = Loc::F("award.ui.round_awards", r.RoundNo) + " · " + std::to_string(i + 1) + "/" +
                          std::to_string(total);
        }
    }
    state.Active = false;
    state.Pending = !state.Cards.empty();
}

AwardCeremony::Card& AwardCeremony::Add(std::string title, std::string nick, int seat, std::string line,
                                        std::string footer, const RoundReport& r, bool mvp) {
    Card card;
    card.Title = std::move(title);
    card.Nick = std::move(nick);
    card.Name = seat >= 0 ? r.NameOf(seat) : std::string();
    card.Line = std::move(line);
    card.Footer = std::move(footer);
    card.Color = seat >= 0 ? r.ColorOf(seat) : Gold;
    card.Mvp = mvp;
    return State().Cards.emplace_back(std::move(card));
}

void AwardCeremony::Cancel() {
    CeremonyState& state = State();
    state.Pending = false;
    state.Active = false;
    state.Cards.clear();
    state.Ribbon.clear();
    state.RibbonWidthPx = -1.0f;
}

// A pending run does not count yet: keys reach it only after the first draw has started it. The
// result is true even when this call ends the run, so the key that closed the last card is not
// handled again by the screen.
bool AwardCeremony::HandleKeys() {
    CeremonyState& state = State();
    if (!state.Active) {
        return false;
    }
    if (KeyBindings::Down(KeyAction::Cancel)) {
        state.Active = false;
    } else {
        // A card for each press, however many quick taps came between two frames.
        const int presses = KeyBindings::Presses(KeyAction::Confirm) + GameInput::Presses(Key::Space);
        // Next may end the run, so Active is tested before every press and surplus presses are
        // dropped. With one card left after the current one, three presses show it, end the run
        // and then do nothing.
        for (int press = 0; press < presses && state.Active; ++press) {
            Next();
        }
    }
    return true;
}

bool AwardCeremony::DrawIfActive(bool collapsed, float panelHeight, float leftReserve) {
    CeremonyState& state = State();
    const float now = Now();
    // This comes before the collapsed test, so a run that was pending while the panel is collapsed
    // is dropped here and does not wait for the panel to open.
    if (state.Pending) {
        state.Index = 0;
        state.Pending = false;
        state.Active = true;
        Show(now);
    }
    if (state.Active && collapsed) {
        state.Active = false;
    }
    // Show restarts the clock, so one call advances by one card at most, even after a long stall.
    if (state.Active && state.Online && now - state.ShownAt > OnlineCardSeconds) {
        Next();
    }
    // Tested again because the timer may just have ended the run; the ribbon then appears in the
    // same frame.
    if (state.Active) {
        DrawCard(state.Cards[static_cast<size_t>(state.Index)], now);
    } else if (!collapsed && !state.Ribbon.empty()) {
        DrawRibbon(panelHeight, leftReserve);
    }
    // Read after drawing, since a button inside DrawCard can end the run.
    return state.Active;
}

// After the last card Index equals the number of cards, so it is a valid index only while the run
// is active.
void AwardCeremony::Next() {
    CeremonyState& state = State();
    state.Index += 1;
    if (state.Index < static_cast<int>(state.Cards.size())) {
        Show(Now());
    } else {
        state.Active = false;
    }
}

void AwardCeremony::Show(float now) {
    CeremonyState& state = State();
    state.ShownAt = now;
    ++state.Shows;
    const bool mvp = state.Index >= 0 && state.Index < static_cast<int>(state.Cards.size()) &&
                     state.Cards[static_cast<size_t>(state.Index)].Mvp;
    FeelSignals::RaiseAwardCardShown(state.Index, mvp);
}

void AwardCeremony::DrawCard(const Card& c, float now) {
    CeremonyState& state = State();
    FeelStyles::Ensure();
    const UiStyles& styles = UiSkin::Styles();
    const glm::vec2 screen = Gui::ScreenSize();
    Fill({0.0f, 0.0f, screen.x, screen.y}, Dim);

    // The entrance takes a quarter of a second and slows towards its end. At 0.125 s t and u are
    // 0.5, alpha is 1 - 0.125 = 0.875, and the card sits 0.125 x 40 = 5 units below its resting
    // place.
    const float t = (now - state.ShownAt) * EntranceRate;
    const float u = t < 0.0f ? 1.0f : 1.0f - std::min(t, 1.0f);
    const float alpha = 1.0f - u * u * u;
    const float uiWidth = UiSkin::Width();
    const float uiHeight = UiSkin::Height();
    // Small screens keep a margin of 12 units at each side and 8 above and below.
    const float w = std::min(uiWidth - 24.0f, CardMaxW);
    const float h = std::min(uiHeight - 16.0f, CardMaxH);
    const float x = (uiWidth - w) / 2.0f;
    const float y = (uiHeight - h) / 2.0f + (1.0f - alpha) * RiseUnits;

    const Color saved = Gui::Tint();
    Gui::SetTint({1.0f, 1.0f, 1.0f, alpha});
    if (styles.Modal != nullptr) {
        Gui::Box(UiSkin::R(x, y, w, h), {}, *styles.Modal);
    } else {
        UiSkin::R(x, y, w, h);
    }
    Fill(UiSkin::V(x, y, w, 8.0f), c.Color);
    GuiText::Label(UiSkin::V(x, y + 12.0f, w, 24.0f), c.Kicker, *styles.SmallCenter);
    UiSkin::OutlinedLabel(UiSkin::V(x, y + 38.0f, w, 52.0f), c.Title, *FeelStyles::CardTitle(),
                          {Gold.R, Gold.G, Gold.B, alpha});
    if (!c.Nick.empty()) {
        GuiText::Label(UiSkin::V(x, y + 90.0f, w, 26.0f), c.Nick, *styles.CenterBold);
    }
    const Color name = Lighter(c.Color);
    UiSkin::OutlinedLabel(UiSkin::V(x, y + 120.0f, w, 40.0f), c.Name, *FeelStyles::CardName(),
                          {name.R, name.G, name.B, alpha});
    GuiText::Label(UiSkin::V(x + 16.0f, y + 162.0f, w - 32.0f, 50.0f), c.Line, *FeelStyles::CardLine());
    if (!c.Footer.empty()) {
        // At the full height of 340 this is 60 units tall and ends at y + 272, just above the
        // buttons at y + 278.
        GuiText::Label(UiSkin::V(x + 16.0f, y + 212.0f, w - 32.0f, h - 280.0f), c.Footer, *FeelStyles::CardLine());
    }
    // Restored before the buttons, which therefore do not fade in with the card.
    Gui::SetTint(saved);

    const float by = y + h - 62.0f;
    const bool last = state.Index + 1 >= static_cast<int>(state.Cards.size());
    Gui::PushId(state.Shows);
    const bool skip =
        GuiText::Button(UiSkin::R(x + 12.0f, by, 150.0f, 50.0f), LocText::Of("award.ui.skip"), *styles.Button);
    const std::string& next = LocText::Of(last ? "award.ui.results" : "award.ui.next");
    // Skip wins over advancing. A tap on the card itself also advances; that area ends 70 units
    // above the card's bottom edge, 8 short of the buttons, so the two never overlap.
    const bool advance =
        !skip && (GuiText::Button(UiSkin::R(x + w - 222.0f, by, 210.0f, 50.0f), next, *styles.Button) ||
                  Gui::InvisibleButton(UiSkin::V(x, y, w, h - 70.0f)));
    Gui::PopId();
    if (skip) {
        state.Active = false;
    } else if (advance) {
        Next();
    }
}

// On an 800 x 600 screen w is 720 and x is 40. A panel 300 high gives y = 150 - 36 = 114, above
// the panel with 4 units between. One 400 high gives 64, under the limit of 96, so the ribbon
// moves to y = 560; a reserve of 100 then shifts x to 108 and cuts w to 684.
Rect AwardCeremony::RibbonBounds(float uiWidth, float uiHeight, float panelHeight, float leftReserve) {
    float w = std::min(uiWidth - 16.0f, RibbonMaxW);
    float x = (uiWidth - w) / 2.0f;
    float y = (uiHeight - std::min(panelHeight, uiHeight - 8.0f)) / 2.0f - 36.0f;
    if (y < RibbonTopLimit) {
        y = uiHeight - BottomBand;
        // Down there it shares the bottom edge with whatever the screen keeps at its left: it starts past that.
        if (leftReserve > 0.0f && x < leftReserve + RibbonGap) {
            x = leftReserve + RibbonGap;
            w = std::min(w, uiWidth - RibbonGap - x);
        }
    }
    return {x, y, w, RibbonH};
}

void AwardCeremony::DrawRibbon(float panelHeight, float leftReserve) {
    CeremonyState& state = State();
    FeelStyles::Ensure();
    // Four seats give 144, raised to 228, so the estimate is 322; ten seats give 324 and so 418.
    // Without a round 264 is used, which makes 358.
    if (panelHeight <= 0.0f) {
        const ChronicleData* round = MatchChronicle::Round();
        const float a = round != nullptr ? static_cast<float>(round->SeatCount) * 30.0f + 24.0f : 264.0f;
        panelHeight = std::max(a, 228.0f) + 80.0f + 14.0f;
    }
    const Rect bounds = RibbonBounds(UiSkin::Width(), UiSkin::Height(), panelHeight, leftReserve);
    const Rect r = UiSkin::V(bounds.X, bounds.Y, bounds.Width, bounds.Height);
    Fill(r, RibbonColor);
    const TextFit::StylePtr& style = FeelStyles::Ribbon();
    if (state.RibbonWidthPx != r.Width || state.RibbonGeneration != UiSkin::Generation()) {
        state.RibbonWidthPx = r.Width;
        state.RibbonGeneration = UiSkin::Generation();
        state.RibbonFitted = TextFit::Fit(style, state.Ribbon, r.Width, state.RibbonStyle);
    }
    GuiText::Label(r, state.RibbonFitted, state.RibbonStyle != nullptr ? *state.RibbonStyle : *style);
}

bool AwardCeremony::Active() {
    return State().Pending || State().Active;
}

bool AwardCeremony::Showing() {
    return State().Active;
}

int AwardCeremony::Index() {
    return State().Index;
}

const std::vector<AwardCeremony::Card>& AwardCeremony::Cards() {
    return State().Cards;
}

const std::string& AwardCeremony::Ribbon() {
    return State().Ribbon;
}

}  // namespace tarvik
