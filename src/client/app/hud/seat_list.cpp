/*
 * Draws the seat panel from the controller's shown state, with one row per tank. Draw sizes the
 * box with Height, then shares each row's left part between the fitted name and the status badges.
 * A live tank goes on to DrawStats and StatusHud::Badges, a dead one to DeadText. Texts are kept
 * between frames in two static caches: EnsureLegend renews the localised ones when Loc::Version
 * changes, and FitName holds one fitted name per seat. Legend, DeadText and FitName return
 * references into these caches, so a later call can change what they read.
 */
#include "client/app/hud/seat_list.h"

#include <algorithm>
#include <array>
#include <memory>

#include "client/app/battle/battle_controller.h"
#include "client/app/hud/status_hud.h"
#include "client/services/texts/texts.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/menu_nav.h"
#include "client/ui/kit/seat_colors.h"
#include "client/ui/kit/text_fit.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "core/battle/state/battle_state.h"
#include "core/rules/item_catalog.h"
#include "core/rules/ruleset.h"
#include "host/gui/gui.h"

namespace tarvik {
namespace {

constexpr int CachedPlaces = 16;
constexpr int MaxSeats = 16;
// Height leaves Top out, so it comes out of BottomMargin: with 2 tanks the rows run from 4 + 18 =
// 22 to 74 in a box 78 high.
constexpr float Top = 4.0f;
constexpr float BottomMargin = 8.0f;
constexpr float EmptyHeight = 26.0f;

struct Caches {
    int Loc = -1;
    std::string Legend;
    std::array<std::string, CachedPlaces> DeadPlaces;
    std::string Surrendered;
    std::string Destroyed;
    std::string Fell;
    // A placing outside the cached range, formatted afresh on every call.
    std::string Scratch;
};

// Name, Base and Width are the inputs of the last fit, Text and Style its results. Holding Base
// keeps that style alive, so a new style cannot appear at the same address and pass for the old
// one.
struct FittedName {
    std::string Name;
    std::shared_ptr<const GuiStyle> Base;
    float Width = -1.0f;
    std::string Text;
    std::shared_ptr<const GuiStyle> Style;
};

Caches& EnsureLegend() {
    static Caches caches;
    // The legend is never empty once built, so the second test forces the first build whatever the
    // version number is.
    if (caches.Loc != Loc::Version() || caches.Legend.empty()) {
        caches.Loc = Loc::Version();
        caches.Legend = "<color=#7ee08a>HP</color> · <color=#ffc040>" + Loc::T("ui.a.seats.fuel") +
                        "</color> · <color=#c8d4ff>" + Loc::T("ui.a.seats.items") + "</color>";
        // Placings are only emptied here; DeadText formats each one again when it is next asked
        // for.
        for (std::string& place : caches.DeadPlaces) {
            place.clear();
        }
        caches.Surrendered = Loc::T("ui.a.seats.surrendered");
        caches.Destroyed = Loc::T("ui.a.seats.ko");
        caches.Fell = Loc::T("ui.a.seats.fell");
    }
    return caches;
}

const FittedName& FitName(const BattleController& controller, int seat, float widthPx) {
    static std::array<FittedName, MaxSeats> names;
    // Seats outside 0..15 share the end slots. The name is compared on each call, so sharing costs
    // refits but does not show another seat's name.
    FittedName& entry = names[static_cast<size_t>(std::clamp(seat, 0, MaxSeats - 1))];
    const std::shared_ptr<const GuiStyle>& base = UiSkin::Styles().Small;
    const bool known = seat >= 0 && seat < static_cast<int>(controller.SeatNames.size());
    // A listed seat is compared with the stored string directly. This relies on SeatName giving
    // the same string, otherwise the name would be refitted on every call.
    const bool sameName =
        known ? entry.Name == controller.SeatNames[static_cast<size_t>(seat)] : entry.Name == controller.SeatName(seat);
    if (!sameName || entry.Base != base || entry.Width != widthPx) {
        entry.Name = controller.SeatName(seat);
        entry.Base = base;
        entry.Width = widthPx;
        entry.Text = TextFit::Fit(base, entry.Name, widthPx, entry.Style);
    }
    return entry;
}

}  // namespace

float SeatList::Height(const BattleState& state) {
    if (state.Tanks.empty()) {
        return EmptyHeight;
    }
    return RowHeight * static_cast<float>(state.Tanks.size()) + HeaderHeight + BottomMargin;
}

const std::string& SeatList::Legend() {
    return EnsureLegend().Legend;
}

int SeatList::ItemTotal(const TankState& tank, const ItemCatalog& catalogue) {
    int total = 0;
    for (const auto& item : catalogue.All()) {
        if (item != nullptr) {
            total += tank.ItemCount(item->ItemId);
        }
    }
    return total;
}

// A placing in the result wins over the cause. Without one, surrender comes next, and last the
// ground decides: a support cell that is still solid means destroyed, otherwise the tank fell.
const std::string& SeatList::DeadText(const BattleState& state, const TankState& tank) {
    Caches& caches = EnsureLegend();
    if (state.Result != nullptr) {
        if (const SeatPlacement* placement = state.Result->PlacementOf(tank.Seat)) {
            const int p = placement->Placement;
            if (p >= 0 && p < CachedPlaces) {
                std::string& text = caches.DeadPlaces[static_cast<size_t>(p)];
                if (text.empty()) {
                    text = Loc::F("ui.a.seats.ko_place", Texts::Place(p));
                }
                return text;
            }
            // Every placing outside 0..15 overwrites this one string, so the caller must use it
            // before asking for another.
            caches.Scratch = Loc::F("ui.a.seats.ko_place", Texts::Place(p));
            return caches.Scratch;
        }
    }
    if (tank.Surrendered) {
        return caches.Surrendered;
    }
    return state.Terrain.IsSolid(tank.Support) ? caches.Destroyed : caches.Fell;
}

void SeatList::DrawStats(const TankState& tank, float x, float ry, int maxHp, const ItemCatalog& catalogue) {
    const UiStyles& styles = UiSkin::Styles();
    // At least 1, so that a maximum of 0 does not divide by zero.
    const float hpMax = static_cast<float>(std::max(1, maxHp));
    const Rect bar = UiSkin::V(x + 94.0f, ry + 8.0f, 50.0f, 10.0f);
    UiSkin::Bar(bar, static_cast<float>(tank.Hp) / hpMax, Hp);
    if (tank.ShieldHp >= 1) {
        // The shield is measured against maximum hit points and laid over the top 35% of the bar,
        // so it is drawn after it. With a maximum of 200, a shield of 50 covers a quarter; one of
        // 300 is held to the full width.
        const float share = std::clamp(static_cast<float>(tank.ShieldHp) / hpMax, 0.0f, 1.0f);
        Gui::DrawTexture({bar.X, bar.Y, bar.Width * share, bar.Height * 0.35f}, *UiSkin::Tex(Shield));
    }
    GuiText::Label(UiSkin::V(x + 146.0f, ry, 34.0f, 24.0f), Texts::Num(tank.Hp), *styles.Small);
    Gui::DrawTexture(UiSkin::V(x + 182.0f, ry + 8.0f, 4.0f, 9.0f), *UiSkin::Tex(Fuel));
    GuiText::Label(UiSkin::V(x + 188.0f, ry, 26.0f, 24.0f), Texts::Num(tank.Fuel), *styles.Small);
    const int total = ItemTotal(tank, catalogue);
    if (total >= 1) {
        GuiText::Label(UiSkin::V(x + 216.0f, ry, 14.0f, 24.0f), "◆", *styles.Tiny);
        GuiText::Label(UiSkin::V(x + 230.0f, ry, 28.0f, 24.0f), Texts::Num(total), *styles.Small);
    }
}

void SeatList::Draw(const BattleController& controller, float x, float y) {
    const std::shared_ptr<const BattleState> shown = controller.Shown();
    if (shown == nullptr) {
        return;
    }
    const UiStyles& styles = UiSkin::Styles();
    Gui::Box(UiSkin::R(x, y, Width, Height(*shown)), {}, *styles.Panel);
    GuiText::Label(UiSkin::V(x + 96.0f, y + 2.0f, 162.0f, 18.0f), Legend(), *styles.Tiny);

    const bool teams = shown->Mode == MatchMode::Teams;
    // With teams the name and badges stop at 72, where the team label starts; it ends at 92, just
    // short of the statistics at 94.
    const float nameSpan = teams ? 72.0f : 92.0f;
    const float badgeRight = x + nameSpan;
    // Keeps 14 for the chip and inset and 20 for the shortest name: 38 is left for badges with
    // teams, 58 without.
    const float badgeSpace = std::max(0.0f, badgeRight - x - 34.0f);
    const Ruleset& rules = controller.Rules();
    const int maxHp = rules.MaxHp;
    const ItemCatalog& catalogue = *rules.Items;
    const Color saved = Gui::Tint();

    for (size_t i = 0; i < shown->Tanks.size(); ++i) {
        const TankState& tank = shown->Tanks[i];
        const int seat = tank.Seat;
        const float ry = y + Top + HeaderHeight + RowHeight * static_cast<float>(i);
        const Rect row = UiSkin::V(x + 4.0f, ry, 254.0f, 24.0f);
        const bool current = seat == shown->CurrentSeat && !shown->IsEnded();
        if (current) {
            Gui::DrawTexture(row, *UiSkin::Tex({1.0f, 1.0f, 1.0f, 0.12f}));
        }
        Gui::DrawTexture(UiSkin::V(x + 4.0f, ry + 2.0f, 6.0f, 20.0f), *UiSkin::Tex(controller.SeatColor(seat)));
        // Set after the chip is drawn, so a dead tank's row fades while its seat colour stays
        // full.
        Gui::SetTint({1.0f, 1.0f, 1.0f, tank.Alive ? 1.0f : 0.45f});

        const int n = tank.Alive ? StatusHud::Count(shown.get(), &rules, seat) : 0;
        // Badges shrink to fit, each with a gap of 2. With teams, one badge keeps the full 20,
        // three get 38 / 3 - 2 = 10.7, and from six on the lower limit of 5 holds.
        const float s =
            n == 0 ? StatusHud::Badge : std::clamp(badgeSpace / static_cast<float>(n) - 2.0f, 5.0f, StatusHud::Badge);
        const float nameWidth = std::max(20.0f, nameSpan - (s + 2.0f) * static_cast<float>(n) - 14.0f);
        const Rect nameRect = UiSkin::V(x + 14.0f, ry, nameWidth, 24.0f);
        const FittedName& name = FitName(controller, seat, nameRect.Width);
        GuiText::Label(nameRect, name.Text, *name.Style);
        if (teams) {
            GuiText::Label(UiSkin::V(x + 72.0f, ry, 20.0f, 24.0f), SeatColors::TeamName(shown->TeamOfSeat(seat)),
                           *styles.SmallBold);
        }
        if (tank.Alive) {
            DrawStats(tank, x, ry, maxHp, catalogue);
            StatusHud::Badges(shown.get(), &rules, seat, badgeRight, ry + 2.0f, s);
        } else {
            GuiText::Label(UiSkin::V(x + 94.0f, ry, 160.0f, 24.0f), DeadText(*shown, tank), *styles.Small);
        }
        // Restored before the frame and the next row, so neither takes on the fading.
        Gui::SetTint(saved);
        if (current) {
            MenuNav::DrawFrame(row);
        }
    }
}

}  // namespace tarvik
