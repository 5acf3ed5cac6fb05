/*
 * Draws the top of the battle HUD: the bar with the turn line and the wind, the strip of seat
 * chips in turn order, and the note shown while the AI is thinking. TopBar takes the shown state
 * once, works out the bounds and hands both to the parts. Texts and the note's width are kept in
 * function-local statics and rebuilt when their inputs change, such as the language version.
 * AiNotePlate also records where the note lies and in which frame; MeetsAiNote and RecentAiNote
 * answer from that record.
 */
#include "client/app/hud/hud_panels.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>

#include "client/app/battle/battle_controller.h"
#include "client/app/hud/tank_tags.h"
#include "client/app/hud/wind_indicator.h"
#include "client/match/session/battle_session.h"
#include "client/services/texts/texts.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/menu_nav.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "client/world/scene/battle_world.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/turns/turn_flow.h"
#include "core/math/rounding.h"
#include "host/app/time.h"
#include "host/gui/gui.h"

namespace tarvik {
namespace {

constexpr float BarTop = 8.0f;
constexpr float BarWidth = 300.0f;
constexpr float BarHeight = 56.0f;
constexpr float PauseButtonRight = 66.0f;
constexpr float SeatListGap = 276.0f;
constexpr float ChipPitch = 29.0f;
constexpr float ChipWidth = 26.0f;
constexpr float StripTop = HudPanels::TurnStripTop;
constexpr float StripHeight = HudPanels::TurnStripBottom - HudPanels::TurnStripTop;
constexpr float CompactTimerReserve = 68.0f;
constexpr float AiNoteTop = HudPanels::AiNoteTop;
constexpr float AiNoteHeight = HudPanels::AiNoteBottom - HudPanels::AiNoteTop;
constexpr float AiNotePadding = 12.0f;

struct TurnLine {
    int Key = INT_MIN;
    int Loc = -1;
    bool Built = false;
    // The seat's name the line was made with: a change of language renames the seats only in the controller's next
    // update, after the line may have been made again with the old names.
    std::string Name;
    std::string Text;
};

TurnLine& Line() {
    static TurnLine line;
    return line;
}

const std::string& AiAiming() {
    static int loc = -1;
    static std::string text;
    if (loc != Loc::Version()) {
        loc = Loc::Version();
        text = Loc::T("hud.ai_aiming");
    }
    return text;
}

// The note's width in virtual units, measured again when the text or the skin changes.
float AiAimingWidth(const std::string& text) {
    static int loc = -1;
    static uint64_t generation = 0;
    static float width = 0.0f;
    // The text itself is not compared, so this holds just for AiAiming(), whose text changes with
    // the language version alone.
    if (loc != Loc::Version() || generation != UiSkin::Generation()) {
        loc = Loc::Version();
        generation = UiSkin::Generation();
        // CalcSize measures in pixels, so the scale is divided out; the floor of 0.01 prevents a
        // division by zero.
        width = UiSkin::Styles().SmallCenter->CalcSize(text).x / std::max(UiSkin::Scale(), 0.01f);
    }
    return width;
}

// The note's plate as last drawn or foreseen, GUI pixels, and the frame of that.
struct NotePlate {
    Rect Plate;
    std::int64_t Frame = -1;
};

NotePlate& LastPlate() {
    static NotePlate plate;
    return plate;
}

// Under the top bar lies the open sky, which may be as pale as the white text: the note stands on the HUD's own
// dark plate, as wide as its text.
void AiAimingNote(const Rect& plate, float x) {
    const UiStyles& styles = UiSkin::Styles();
    Gui::Box(plate, {}, *styles.Panel);
    GuiText::Label(UiSkin::V(x, AiNoteTop, BarWidth, AiNoteHeight), AiAiming(), *styles.SmallCenter);
}

const std::string& Me() {
    static int loc = -1;
    static std::string text;
    if (loc != Loc::Version()) {
        loc = Loc::Version();
        text = Loc::T("chat.ui.me");
    }
    return text;
}

Color Darken(Color c, float amount) {
    return {c.R * (1.0f - amount), c.G * (1.0f - amount), c.B * (1.0f - amount), 1.0f};
}

}  // namespace

std::optional<Rect> HudPanels::AiNotePlate(const BattleController& c) {
    const BattleWorld* world = c.World();
    const bool playing = world != nullptr && world->IsPlaying();
    if (c.Shown() == nullptr || !c.Session().AiThinking() || playing) {
        return std::nullopt;
    }
    const Rect place = AiNotePlace(c);
    const Rect plate = UiSkin::V(place.X, place.Y, place.Width, place.Height);
    // Asking for the plate also records it. The early return above leaves the old record in place,
    // and its frame number lets it run out.
    LastPlate() = {plate, Time::FrameCount()};
    return plate;
}

Rect HudPanels::AiNotePlace(const BattleController& c) {
    // A text 120 wide gives a plate of 144, starting 78 right of the bar's left edge. The centring
    // uses the full BarWidth even when a compact bar is narrower, as the label in AiAimingNote
    // does, so text and plate stay aligned.
    const float width = std::min(AiAimingWidth(AiAiming()) + 2.0f * AiNotePadding, BarWidth);
    return {TopBarBounds(c).X + (BarWidth - width) / 2.0f, AiNoteTop, width, AiNoteHeight};
}

bool HudPanels::MeetsAiNote(const Rect& gui) {
    const NotePlate& plate = LastPlate();
    // A plate recorded in frame 100 counts in frames 100 and 101 but not in 102. The extra frame
    // serves callers that ask before this frame's note has been recorded.
    return Time::FrameCount() - plate.Frame <= 1 && gui.Overlaps(plate.Plate);
}

std::optional<Rect> HudPanels::RecentAiNote() {
    const NotePlate& plate = LastPlate();
    if (Time::FrameCount() - plate.Frame > 1) {
        return std::nullopt;
    }
    return plate.Plate;
}

bool HudPanels::Compact() {
    return UiSkin::Height() < 560.0f || UiSkin::Width() < 900.0f;
}

void HudPanels::ResetCaches() {
    TurnLine& line = Line();
    line.Key = INT_MIN;
    // Clearing Built is enough to force a rebuild, so the old name and language version can stay.
    line.Built = false;
    line.Text.clear();
}

Rect HudPanels::TopBarBounds(const BattleController& c) {
    const std::shared_ptr<const BattleState> shown = c.Shown();
    return TopBarBounds(UiSkin::Width(), Compact(), shown != nullptr && shown->Env != nullptr);
}

Rect HudPanels::TopBarBounds(float width, bool compact, bool hasEnvironment) {
    if (!compact) {
        return {width / 2.0f - BarWidth / 2.0f, BarTop, BarWidth, BarHeight};
    }
    const float weather = std::clamp(width / 2.0f - 224.0f, 150.0f, 300.0f);
    // The bar gets the room between the pause button, with the weather line if there is one, and
    // the seat list. At width 800 with an environment that is 248 to 524, so the bar is 276 wide.
    const float left = hasEnvironment ? PauseButtonRight + weather + 6.0f : PauseButtonRight;
    const float right = width - SeatListGap;
    const float e = std::clamp(right - left, 150.0f, BarWidth);
    // Centres the bar, then pulls it left to clear the seat list, but not past left. At width 800
    // without an environment, the centred x of 250 becomes 224, so the bar ends at 524. If the
    // room is under 150, the left edge wins and the bar reaches over the right limit.
    const float x = std::max(left, std::min(width / 2.0f - e / 2.0f, std::max(left, right - e)));
    return {x, BarTop, e, BarHeight};
}

const std::string& HudPanels::TurnText(const BattleController& c, const BattleState& s) {
    TurnLine& line = Line();
    const bool ended = s.IsEnded();
    // Packs seat and turn into one number: seat 3 in turn 5 gives 83. Seats 0 to 15 cannot collide
    // this way.
    const int key = ended ? -1 : s.CurrentSeat + 16 * s.TurnNo;
    // The controller's own copy of the name, read in place: the line is checked in every frame.
    const int seat = s.CurrentSeat;
    const bool named = seat >= 0 && seat < static_cast<int>(c.SeatNames.size());
    std::string unnamed;
    if (!ended && !named) {
        unnamed = c.SeatName(seat);
    }
    // Binds to the controller's string without copying it; unnamed is declared outside the
    // branches so that the reference outlives them. An ended match uses the empty string, so later
    // name changes don't rebuild its line.
    const std::string& name = ended ? unnamed : named ? c.SeatNames[static_cast<size_t>(seat)] : unnamed;
    if (line.Built && line.Key == key && line.Loc == Loc::Version() && line.Name == name) {
        return line.Text;
    }
    line.Built = true;
    line.Key = key;
    line.Loc = Loc::Version();
    line.Name = name;
    if (ended) {
        line.Text = Loc::T("hud.match_over");
        return line.Text;
    }
    const int limit = TurnFlow::TurnLimit(s, c.Rules());
    // A turn number past the limit is shown as the limit: turn 21 of 20 reads as 20.
    const int shownTurn = std::min(s.TurnNo, limit);
    line.Text = name == Me() ? Loc::F("ui.b.hud.turn_line_me", shownTurn, limit)
                             : Loc::F("ui.b.hud.turn_line", shownTurn, limit, name);
    return line.Text;
}

void HudPanels::TurnStrip(const BattleController& c, const BattleState& s, float w, std::optional<Rect> covered) {
    const TurnOrder& order = c.Order();
    const int n = order.Count();
    if (n == 0 || s.IsEnded()) {
        return;
    }
    // Each chip is 26 wide with a gap of 3, and the last gap is dropped: four chips take 4 * 29 -
    // 3 = 113.
    const float t = ChipPitch * static_cast<float>(n) - 3.0f;
    const float x0 = w / 2.0f - t / 2.0f;
    // The strip is left out as a whole, not chip by chip.
    if (covered.has_value() && covered->Overlaps({x0, StripTop, t, StripHeight})) {
        return;
    }
    UiSkin::R(x0, StripTop, t, StripHeight);
    const GuiStyle& style = *UiSkin::Styles().CenterBold;
    for (int i = 0; i < n; ++i) {
        const int seat = order[i];
        const Rect chip = UiSkin::V(x0 + ChipPitch * static_cast<float>(i), StripTop, ChipWidth, StripHeight);
        Color colour = c.SeatColor(seat);
        // The first entry of the order keeps its full colour and gets a frame below; the others
        // are darkened by a quarter.
        colour = i == 0 ? Color{colour.R, colour.G, colour.B, 1.0f} : Darken(colour, 0.25f);
        Gui::DrawTexture(chip, *UiSkin::Tex(colour));
        GuiText::Label(chip, Texts::Num(seat + 1), style);
        if (i == 0) {
            MenuNav::DrawFrame(chip);
        }
    }
}

void HudPanels::TopBar(BattleController& c, bool pickerOpen, std::optional<Rect> covered) {
    const std::shared_ptr<const BattleState> shown = c.Shown();
    if (shown == nullptr) {
        return;
    }
    const Rect bounds = TopBarBounds(c);
    // The bar and the strip test covered separately, so one can vanish while the other stays. Both
    // compare virtual units, unlike MeetsAiNote, which takes GUI pixels.
    if (!covered.has_value() || !covered->Overlaps(bounds)) {
        Bar(c, *shown, bounds, pickerOpen);
    }
    TurnStrip(c, *shown, UiSkin::Width(), covered);
    if (const std::optional<Rect> plate = AiNotePlate(c)) {
        AiAimingNote(*plate, bounds.X);
    }
}

void HudPanels::Bar(BattleController& c, const BattleState& shown, const Rect& bounds, bool pickerOpen) {
    const UiStyles& styles = UiSkin::Styles();
    Gui::Box(UiSkin::R(bounds.X, bounds.Y, bounds.Width, bounds.Height), {}, *styles.Panel);

    const std::string& line = TurnText(c, shown);
    const Rect lineRect = UiSkin::R(bounds.X, BarTop, bounds.Width, 30.0f);
    GuiText::Label(lineRect, line,
                   *TextFit::Style(Compact() ? styles.SmallCenter : styles.Center, line, lineRect.Width));

    float reserve = 0.0f;
    float left = 0.0f;
    float total = 0.0f;
    // The wind gives up 68 units at its right only while the picker is open and a turn time with a
    // positive total exists; otherwise it has the bar's full width.
    if (pickerOpen && c.TryGetTurnTime(left, total) && total > 0.0f) {
        reserve = CompactTimerReserve;
    }
    WindIndicator::Draw(c, bounds.X, 36.0f, bounds.Width - reserve);
}

int HudPanels::ArrowIndex(int wx, int wz, float cameraYaw) {
    if (wx == 0 && wz == 0) {
        return 0;
    }
    // With x as the first argument, the bearing is 0 along +z and 90 along +x.
    const double bearing = std::atan2(static_cast<double>(wx), static_cast<double>(wz)) * 57.29577951308232;
    // The added 22.5 centres each 45-degree sector on its arrow. Wind along +x at yaw 0 gives
    // 112.5 and index 2; at yaw 90 it gives 22.5 and index 0.
    double a = bearing - static_cast<double>(cameraYaw) + 22.5;
    a = std::fmod(a, 360.0);
    // fmod keeps the sign of its input. Wind along -x at yaw 0 gives -67.5, which becomes 292.5
    // and index 6.
    if (a < 0.0) {
        a += 360.0;
    }
    a = std::clamp(a, 0.0, 360.0);
    // A tiny negative angle plus 360 can round to exactly 360, which would give index 8; the
    // modulo turns it into 0.
    return static_cast<int>(std::floor(a / 45.0)) % 8;
}

std::string HudPanels::WindText(int wx, int wz, float cameraYaw) {
    // ArrowIndex returns 0 for no wind as well as for a real direction, so calm has to be handled
    // before it is asked.
    if (wx == 0 && wz == 0) {
        return Loc::T("hud.wind_none");
    }
    // Widened before multiplying, so large components don't overflow an int. Components 3 and 4
    // give 25 and a shown strength of 5.
    const long long squares = static_cast<long long>(wx) * wx + static_cast<long long>(wz) * wz;
    const auto strength = static_cast<int>(RoundHalfEven(std::sqrt(static_cast<double>(squares))));
    return std::string(Arrows[static_cast<size_t>(ArrowIndex(wx, wz, cameraYaw))]) + " " + Texts::Num(strength);
}

void HudPanels::WorldTags(BattleController& c, std::optional<Rect> covered) {
    TankTags::Draw(c, covered);
}

}  // namespace tarvik
