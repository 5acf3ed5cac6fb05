/*
 * Draws the status badges of a seat and the ghosts of concealed tanks, and supplies the text for a
 * hidden wind reading. Badges come from three sources: the hazard bits of Exposure, the status map
 * in the state's Env, and the burial check. Count and Badges walk the same sources by the same
 * rules, and Badges places its row by Count, so a change to one needs the same change in the
 * other. DrawGhosts works apart from them, projecting the cells where the viewer last saw other
 * seats. Static caches hold the exposure bits for one frame and the texts for one language.
 */
#include "client/app/hud/status_hud.h"

#include <algorithm>
#include <array>

#include <glm/vec3.hpp>

#include "client/app/battle/battle_controller.h"
#include "client/app/battle/status_presenter.h"
#include "client/services/texts/catalog_texts.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/ui_skin.h"
#include "client/ui/loc/loc.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "core/battle/state/battle_state.h"
#include "core/battle/statuses/status_effects.h"
#include "core/battle/statuses/status_kinds.h"
#include "core/effects/dirt_burial.h"
#include "core/env/world_phase/world_phase.h"
#include "core/rules/ruleset.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/render/cameras/camera.h"

namespace tarvik {
namespace {

constexpr int MaxSeats = 16;

// Masks holds for exactly one combination of frame, state, version and rules. State and Rules are
// only compared, never followed, so they may outlive what they point to.
struct ExposureCache {
    std::array<int, MaxSeats> Masks{};
    std::int64_t Frame = -1;
    const BattleState* State = nullptr;
    std::int64_t Version = -1;
    const Ruleset* Rules = nullptr;
};

// Each group carries its own language version, because each is renewed separately on its first use
// after a change.
struct TextCache {
    std::array<std::string, StatusHud::Kinds.size()> Badge;
    int BadgeLoc = -1;
    std::array<std::string, 2> Hazard;
    int HazardLoc = -1;
    std::array<std::string, 2> HiddenWind;
    int HiddenWindLoc = -1;
    std::string LastPos;
    int LastPosLoc = -1;
};

// Name and Prefix are the key of Text. Prefix starts at -1, which is no direction, so the first
// use builds the text. Nothing in it is translated, so no language version is kept.
struct GhostText {
    std::string Name;
    int Prefix = -1;
    std::string Text;
};

ExposureCache& Exposures() {
    static ExposureCache cache;
    return cache;
}

TextCache& TextCaches() {
    static TextCache cache;
    return cache;
}

std::array<GhostText, MaxSeats>& Ghosts() {
    static std::array<GhostText, MaxSeats> ghosts;
    return ghosts;
}

// Builds a new string on every call, which is why the fixed kinds go through the caches of
// BadgeText and HazardText.
std::string MakeBadgeText(std::string_view kind) {
    return "<color=#101418><b>" + CatalogTextsV3::StatusGlyph(kind) + "</b></color>";
}

// An empty map also gives null, so a result that is not null has at least one entry. It points
// into the state and must not outlive it.
const EnvState::StatusMap* EntriesOf(const BattleState* state, int seat) {
    if (state == nullptr || state->Env == nullptr) {
        return nullptr;
    }
    auto it = state->Env->Status.find(seat);
    return it == state->Env->Status.end() || it->second.empty() ? nullptr : &it->second;
}

bool Trapped(const BattleState* state, const Ruleset* ruleset, int seat) {
    if (state == nullptr || ruleset == nullptr) {
        return false;
    }
    const TankState* tank = state->Tank(seat);
    return tank != nullptr && DirtBurial::IsTrapped(*state, *ruleset, *tank);
}

// No arrow, then pointing left, right, down and up toward where the tank was last seen.
constexpr std::array<std::string_view, 5> GhostPrefixes{"", "◀ ", "▶ ", "▼ ", "▲ "};

}  // namespace

int StatusHud::Exposure(const BattleState* state, const Ruleset* ruleset, int seat) {
    ExposureCache& cache = Exposures();
    const std::int64_t frame = Time::FrameCount();
    const std::int64_t version = state != nullptr ? state->Version : -1;
    // The first call for a new key works out all seats at once; further calls from Count and
    // Badges in that frame are plain lookups. Switching between two states within a frame
    // recomputes each time.
    if (cache.Frame != frame || cache.State != state || cache.Version != version || cache.Rules != ruleset) {
        cache.Frame = frame;
        cache.State = state;
        cache.Version = version;
        cache.Rules = ruleset;
        // Cleared before the checks below, so dead tanks and states without an environment read 0
        // instead of older bits.
        cache.Masks.fill(0);
        if (state != nullptr && ruleset != nullptr && state->Env != nullptr && ruleset->Environment != nullptr) {
            for (const TankState& tank : state->Tanks) {
                if (!tank.Alive || tank.Seat < 0 || tank.Seat >= MaxSeats) {
                    continue;
                }
                int mask = 0;
                if (WorldPhase::BurnDamage(*state, *ruleset->Environment, tank) > 0) {
                    mask |= Burning;
                }
                if (WorldPhase::WaterDamage(state, ruleset, &tank) > 0) {
                    mask |= Flooded;
                }
                cache.Masks[static_cast<size_t>(tank.Seat)] = mask;
            }
        }
    }
    return seat >= 0 && seat < MaxSeats ? cache.Masks[static_cast<size_t>(seat)] : 0;
}

// For example, a seat that is burning and flooded, has entries for jam and smoke, and is trapped
// without a buried entry counts 2 + 2 + 1 = 5.
int StatusHud::Count(const BattleState* state, const Ruleset* ruleset, int seat) {
    const int mask = Exposure(state, ruleset, seat);
    int count = ((mask & Burning) != 0 ? 1 : 0) + ((mask & Flooded) != 0 ? 1 : 0);
    const EnvState::StatusMap* entries = EntriesOf(state, seat);
    if (entries != nullptr) {
        count += static_cast<int>(entries->size());
    }
    // A recorded burial is already in the map's size, so the terrain check may add one only when
    // that entry is absent.
    const bool buriedEntry = entries != nullptr && entries->contains("buried");
    if (!buriedEntry && Trapped(state, ruleset, seat)) {
        ++count;
    }
    return count;
}

float StatusHud::Badges(const BattleState* state, const Ruleset* ruleset, int seat, float x, float y, float size) {
    const int count = Count(state, ruleset, seat);
    if (count == 0) {
        return 0.0f;
    }
    const float step = size + 2.0f;
    // Starts at the left end of the row. With x 100, size 20 and three badges the step is 22: they
    // stand at 34, 56 and 78, and the last ends at 98, a gap of 2 before x.
    float bx = x - step * static_cast<float>(count);
    const int mask = Exposure(state, ruleset, seat);
    if ((mask & Burning) != 0) {
        DrawBadge("burn", HazardText(0), bx, y, size);
        bx += step;
    }
    if ((mask & Flooded) != 0) {
        DrawBadge("drown", HazardText(1), bx, y, size);
        bx += step;
    }
    const EnvState::StatusMap* entries = EntriesOf(state, seat);
    const bool buriedEntry = entries != nullptr && entries->contains("buried");
    if (!buriedEntry && Trapped(state, ruleset, seat)) {
        // Index 1 is the place of "buried" in Kinds, so reordering that list means changing this
        // number.
        DrawBadge("buried", BadgeText(1), bx, y, size);
        bx += step;
    }
    if (entries != nullptr) {
        int known = 0;
        // Walks Kinds rather than the map, so known badges keep a fixed order.
        for (size_t i = 0; i < Kinds.size(); ++i) {
            if (entries->contains(Kinds[i])) {
                DrawBadge(Kinds[i], BadgeText(static_cast<int>(i)), bx, y, size);
                bx += step;
                ++known;
            }
        }
        // Fewer matches than entries means the map holds kinds that Kinds lacks. Count included
        // them, so they are drawn last, in the map's order.
        if (known < static_cast<int>(entries->size())) {
            for (const auto& [kind, entry] : *entries) {
                if (std::find(Kinds.begin(), Kinds.end(), kind) != Kinds.end()) {
                    continue;
                }
                DrawBadge(kind, MakeBadgeText(kind), bx, y, size);
                bx += step;
            }
        }
    }
    return step * static_cast<float>(count);
}

// The kind chooses only the colour; the text comes ready made from the caller. The catalogue's own
// alpha is scaled by 0.9, not replaced.
void StatusHud::DrawBadge(std::string_view kind, std::string_view text, float x, float y, float size) {
    const Rect r = UiSkin::V(x, y, size, size);
    Color colour = CatalogTextsV3::StatusColor(kind);
    colour.A *= 0.9f;
    Gui::DrawTexture(r, *UiSkin::Tex(colour));
    GuiText::Label(r, text, *UiSkin::Styles().SmallCenter);
}

// The index follows Kinds, and one outside 0..6 throws through at(). A text is made on first use
// after a language change.
const std::string& StatusHud::BadgeText(int i) {
    TextCache& texts = TextCaches();
    if (texts.BadgeLoc != Loc::Version()) {
        texts.BadgeLoc = Loc::Version();
        for (std::string& t : texts.Badge) {
            t.clear();
        }
    }
    std::string& text = texts.Badge.at(static_cast<size_t>(i));
    if (text.empty()) {
        text = MakeBadgeText(Kinds.at(static_cast<size_t>(i)));
    }
    return text;
}

// 0 is burning and 1 is flooding; neither has a place in Kinds, hence the separate cache.
const std::string& StatusHud::HazardText(int i) {
    TextCache& texts = TextCaches();
    if (texts.HazardLoc != Loc::Version()) {
        texts.HazardLoc = Loc::Version();
        texts.Hazard[0].clear();
        texts.Hazard[1].clear();
    }
    std::string& text = texts.Hazard.at(static_cast<size_t>(i));
    if (text.empty()) {
        text = MakeBadgeText(i == 0 ? "burn" : "drown");
    }
    return text;
}

const std::string& StatusHud::HiddenWind(const BattleState& state, int seat) {
    TextCache& texts = TextCaches();
    if (texts.HiddenWindLoc != Loc::Version()) {
        texts.HiddenWindLoc = Loc::Version();
        texts.HiddenWind[0].clear();
        texts.HiddenWind[1].clear();
    }
    // Jamming is named first when both apply. Blindness is the fallback and is not checked, so
    // call this only for a seat whose reading is hidden.
    const bool jam = StatusEffects::Has(state, seat, "jam");
    std::string& text = texts.HiddenWind[jam ? 1 : 0];
    if (text.empty()) {
        text = Loc::T("ui.b.hud.wind_hidden") + "  <color=#b8c4d0>(" +
               Loc::T(jam ? "status.jam.name" : "status.blind.name") + ")</color>";
    }
    return text;
}

void StatusHud::DrawGhosts(const BattleController& controller, const Camera& camera) {
    const int viewer = StatusPresenter::Viewer(controller);
    if (viewer < 0) {
        return;
    }
    const std::shared_ptr<const BattleState> shown = controller.Shown();
    if (shown == nullptr || shown->Env == nullptr) {
        return;
    }
    auto seen = shown->Env->Seen.find(viewer);
    const BattleWorld* world = controller.World();
    if (seen == shown->Env->Seen.end() || world == nullptr) {
        return;
    }
    TextCache& texts = TextCaches();
    if (texts.LastPosLoc != Loc::Version()) {
        texts.LastPosLoc = Loc::Version();
        texts.LastPos = Loc::T("hud.last_pos");
    }
    const UiStyles& styles = UiSkin::Styles();
    const float width = UiSkin::Width();
    const float height = UiSkin::Height();
    for (const auto& [seat, cell] : seen->second) {
        // Seats that are not concealed get no ghost, even if a last cell is recorded for them.
        if (!StatusPresenter::IsConcealed(seat)) {
            continue;
        }
        const glm::vec3 anchor = WorldSpace::TopFace(world->Layout(), cell) + glm::vec3(0.0f, 0.8f, 0.0f);
        const glm::vec3 screen = camera.WorldToScreenPoint(anchor);
        // A point behind the camera has no usable screen position, so it gets no label, not even
        // at the edge.
        if (screen.z <= 0.0f) {
            continue;
        }
        const glm::vec2 p = UiSkin::ScreenToVirtual({screen.x, screen.y});
        // On a screen too short for both margins the bottom margin wins: the label stays clear of the controls.
        const glm::vec2 c{std::min(std::max(p.x, GhostMargin), width - GhostMargin),
                          std::min(std::max(p.y, GhostTop), height - GhostBottom)};
        int prefix = 0;
        const glm::vec2 d = c - p;
        // The label was moved by the clamping only if it lies more than one unit from the true
        // point; smaller shifts get no arrow.
        if (d.x * d.x + d.y * d.y > 1.0f) {
            // Sideways wins over up and down. On a view 1280 by 720, a point at (1400, 900) is
            // held at (1200, 470) and gets 2, the right arrow, although it is also too low.
            prefix = p.x < c.x ? 1 : p.x > c.x ? 2 : p.y > c.y ? 3 : 4;
        }
        GhostText& ghost = Ghosts()[static_cast<size_t>(std::clamp(seat, 0, MaxSeats - 1))];
        std::string name = controller.SeatName(seat);
        // The name is moved into the cache below, so from there on only ghost.Name may be read.
        if (ghost.Prefix != prefix || ghost.Name != name) {
            ghost.Prefix = prefix;
            ghost.Name = std::move(name);
            ghost.Text = std::string(GhostPrefixes[static_cast<size_t>(prefix)]) + "? " + ghost.Name;
        }
        const Color seatColour = controller.SeatColor(seat);
        UiSkin::OutlinedLabel(UiSkin::V(c.x - 60.0f, c.y - 30.0f, 120.0f, 28.0f), ghost.Text, *styles.CenterBold,
                              {seatColour.R, seatColour.G, seatColour.B, 0.6f});
        UiSkin::OutlinedLabel(UiSkin::V(c.x - 60.0f, c.y - 4.0f, 120.0f, 20.0f), texts.LastPos, *styles.SmallCenter,
                              {0.85f, 0.88f, 0.92f, 0.7f});
    }
}

// Drops the texts and ghost labels along with the exposure bits. References returned earlier
// remain valid but then read as empty strings.
void StatusHud::ResetForTests() {
    Exposures() = ExposureCache{};
    TextCaches() = TextCache{};
    Ghosts() = {};
}

}  // namespace tarvik
