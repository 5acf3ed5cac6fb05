#include "client/ui/hud/callout_layer.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "client/app/battle/battle_controller.h"
#include "client/feel/feel_director.h"
#include "client/ui/hud/feel_styles.h"
#include "client/ui/hud/loc_text.h"
#include "client/ui/hud/popper_view.h"
#include "client/ui/hud/seat_list.h"
#include "client/ui/kit/gui_text.h"
#include "client/ui/kit/ui_skin.h"
#include "client/world/camera/camera_rig.h"
#include "client/world/scene/battle_world.h"
#include "client/world/scene/world_space.h"
#include "client/world/terrain/tank_view.h"
#include "core/battle/battle_state.h"
#include "host/app/time.h"
#include "host/gui/gui.h"
#include "host/render/camera.h"

namespace tarvik {

namespace {

constexpr float EffectFloor = 0.01f;
constexpr float LetterboxShare = 0.09f;
constexpr float ShotLift = 0.1f;
constexpr float ShotLighten = 0.35f;
constexpr int ThreatSeats = 8;
constexpr float BubbleWidth = 230.0f;
constexpr float BubbleTextWidth = 214.0f;
constexpr Color BubbleBox{0.97f, 0.97f, 0.94f, 1.0f};
constexpr Color FeedPlate{0.05f, 0.07f, 0.1f, 1.0f};
constexpr float FeedWidth = 330.0f;
constexpr float FeedRight = 338.0f;
constexpr float FeedRow = 26.0f;
constexpr float BannerMaxWidth = 720.0f;
constexpr float BannerSlide = -24.0f;

struct BubbleSlot {
    std::string Text;
    float Height = 0.0f;
    bool Known = false;
};

struct LayerState {
    std::array<BubbleSlot, 2> Bubbles;
    float Scale = -1.0f;
};

LayerState& State() {
    static LayerState state;
    return state;
}

float Now() {
    return static_cast<float>(Time::UnscaledNow());
}

float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

Color WithAlpha(Color c, float a) {
    return {c.R, c.G, c.B, a};
}

void Fill(const Rect& r, Color c, float alpha) {
    const Color saved = Gui::Tint();
    Gui::SetTint(WithAlpha(c, alpha));
    Gui::DrawTexture(r, *UiSkin::Tex({1.0f, 1.0f, 1.0f, 1.0f}));
    Gui::SetTint(saved);
}

bool ViewShown(const TankView* view) {
    return view != nullptr && view->Object().ActiveInScene();
}

}  // namespace

bool CalloutLayer::Project(const Camera& camera, glm::vec3 world, glm::vec2& out) {
    const glm::vec3 screen = camera.WorldToScreenPoint(world);
    if (screen.z <= 0.0f) {
        out = glm::vec2(0.0f);
        return false;
    }
    out = UiSkin::ScreenToVirtual({screen.x, screen.y});
    return true;
}

void CalloutLayer::Draw(BattleController& controller) {
    FeelDirector* director = FeelDirector::Current();
    BattleWorld* world = controller.World();
    if (director == nullptr || world == nullptr || director->World() != world || !Gui::IsRepaint()) {
        return;
    }
    FeelStyles::Ensure();
    DrawScreenFx(director->ScreenFx);
    CameraRig* rig = controller.Rig();
    if (const Camera* camera = rig != nullptr ? rig->Camera() : nullptr) {
        DrawLastShots(controller, *director, *camera);
        DrawThreats(controller, *director, *camera);
        PopperView::Draw(director->Popper, *camera);
        DrawBubbles(controller, *director, *camera);
    }
    DrawKillFeed(controller, director->KillFeed);
    DrawBanner(*director);
}

void CalloutLayer::DrawScreenFx(const ScreenFxState& fx) {
    const glm::vec2 screen = Gui::ScreenSize();
    const Color saved = Gui::Tint();
    if (fx.Vignette > EffectFloor) {
        Gui::SetTint({1.0f, 1.0f, 1.0f, fx.Vignette});
        Gui::DrawTexture({0.0f, 0.0f, screen.x, screen.y}, *FeelStyles::Vignette());
    }
    Gui::SetTint(saved);
    if (fx.Flash > EffectFloor) {
        Fill({0.0f, 0.0f, screen.x, screen.y}, {1.0f, 0.97f, 0.9f, 1.0f}, fx.Flash);
    }
    if (fx.Letterbox > EffectFloor) {
        const float bar = fx.Letterbox * screen.y * LetterboxShare;
        Fill({0.0f, 0.0f, screen.x, bar}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
        Fill({0.0f, screen.y - bar, screen.x, bar}, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
    }
}

void CalloutLayer::DrawLastShots(BattleController& controller, const FeelDirector& director, const Camera& camera) {
    if (!controller.CanAct() || controller.Mode != InputMode::Aim) {
        return;
    }
    const BattleWorld* world = controller.World();
    const int seat = controller.CurrentSeat();
    const int n = director.LastShots.Count(seat);
    for (int i = 0; i < n; ++i) {
        const glm::vec3 anchor =
            WorldSpace::TopFace(world->Layout(), director.LastShots.Cell(seat, i)) + glm::vec3(0.0f, ShotLift, 0.0f);
        glm::vec2 g;
        if (!Project(camera, anchor, g)) {
            continue;
        }
        const Color c = controller.SeatColor(seat);
        const Color colour{c.R + (1.0f - c.R) * ShotLighten, c.G + (1.0f - c.G) * ShotLighten,
                           c.B + (1.0f - c.B) * ShotLighten, i == 0 ? 0.95f : 0.5f};
        FeelStyles::ShadowLabel(UiSkin::V(g.x - 30.0f, g.y - 18.0f, 60.0f, 36.0f), "×", *FeelStyles::Marker(), colour);
        if (i == 0) {
            FeelStyles::ShadowLabel(UiSkin::V(g.x - 60.0f, g.y + 12.0f, 120.0f, 22.0f),
                                    LocText::Of("ui.a.callout.last_shot"), *UiSkin::Styles().SmallCenter, colour);
        }
    }
}

void CalloutLayer::DrawThreats(BattleController& controller, const FeelDirector& director, const Camera& camera) {
    const BattleWorld* world = controller.World();
    const float now = Now();
    const float a = FeelStyles::Alpha(std::sin(now * 18.0f) * 0.45f + 0.55f);
    const int seats = std::min(static_cast<int>(world->Tanks().size()), ThreatSeats);
    for (int seat = 0; seat < seats; ++seat) {
        if (!director.Threats.IsThreatened(seat, now)) {
            continue;
        }
        const TankView* view = world->Tank(seat);
        if (!ViewShown(view)) {
            continue;
        }
        glm::vec2 g;
        if (!Project(camera, view->TagAnchor(), g)) {
            continue;
        }
        Fill(UiSkin::V(g.x - 5.0f, g.y - 116.0f, 10.0f, 40.0f), {0.0f, 0.0f, 0.0f, 1.0f}, a * 0.8f);
        Fill(UiSkin::V(g.x - 3.0f, g.y - 114.0f, 6.0f, 24.0f), Threat, a);
        Fill(UiSkin::V(g.x - 3.0f, g.y - 86.0f, 6.0f, 8.0f), Threat, a);
    }
}

void CalloutLayer::DrawBubbles(BattleController& controller, const FeelDirector& director, const Camera& camera) {
    const BattleWorld* world = controller.World();
    const float now = Now();
    for (int slot = 0; slot < QuipDirector::MaxBubbles; ++slot) {
        const QuipDirector::Bubble& bubble = director.Quips.At(slot);
        if (!bubble.Live) {
            continue;
        }
        const TankView* view = world->Tank(bubble.Seat);
        const glm::vec3 anchor = ViewShown(view) ? view->TagAnchor() : bubble.Anchor;
        glm::vec2 g;
        if (!Project(camera, anchor, g)) {
            continue;
        }
        const float age = now - bubble.Born;
        const float alpha = FeelStyles::Alpha(Clamp01(age / 0.15f) * Clamp01((QuipDirector::Life - age) / 0.4f));
        // The bubble holds the line's key; its text follows the language.
        const std::string& text = LocText::Of(bubble.Text);
        const float h = BubbleHeight(slot, text, BubbleTextWidth);
        const float boxH = h + 12.0f;
        const float x = std::clamp(g.x - 115.0f, 4.0f, UiSkin::Width() - 234.0f);
        const float y = std::max(g.y - 70.0f - boxH, TopHud);
        Fill(UiSkin::V(x, y, BubbleWidth, boxH), BubbleBox, alpha * 0.95f);
        Fill(UiSkin::V(x, y, 6.0f, boxH), bubble.Color, alpha * 0.95f);
        Fill(UiSkin::V(std::clamp(g.x - 6.0f, x + 8.0f, x + 210.0f), y + boxH, 12.0f, 8.0f), BubbleBox, alpha * 0.95f);
        const Color saved = Gui::Tint();
        Gui::SetTint({1.0f, 1.0f, 1.0f, FeelStyles::TextAlpha(alpha)});
        GuiText::Label(FeelStyles::Snap(UiSkin::V(x + 10.0f, y + 6.0f, BubbleTextWidth, h)), text,
                       *FeelStyles::Bubble());
        Gui::SetTint(saved);
    }
}

float CalloutLayer::BubbleHeight(int slot, const std::string& text, float width) {
    LayerState& state = State();
    const float scale = UiSkin::Scale();
    if (scale != state.Scale) {
        state.Scale = scale;
        for (BubbleSlot& s : state.Bubbles) {
            s.Known = false;
        }
    }
    BubbleSlot& s = state.Bubbles.at(static_cast<size_t>(slot));
    if (!s.Known || s.Text != text) {
        s.Text = text;
        s.Known = true;
        s.Height = scale > 0.0f ? FeelStyles::Bubble()->CalcHeight(text, scale * width) / scale : 0.0f;
    }
    return s.Height;
}

void CalloutLayer::DrawKillFeed(BattleController& controller, const KillFeedLog& feed) {
    if (feed.Count() == 0) {
        return;
    }
    std::shared_ptr<const BattleState> shown = controller.Shown();
    float y = (shown != nullptr ? SeatList::Height(*shown) : 0.0f) + 16.0f;
    const float x = UiSkin::Width() - FeedRight;
    const float now = Now();
    for (int i = 0; i < feed.Count(); ++i) {
        const KillFeedLog::Entry& line = feed.Line(i);
        const float a = FeelStyles::Alpha(line.Born - now + KillFeedLog::Life);
        Fill(UiSkin::V(x, y, FeedWidth, 24.0f), FeedPlate, a * 0.75f);
        Fill(UiSkin::V(x + 325.0f, y, 5.0f, 24.0f), line.Color, a * 0.75f);
        const Color saved = Gui::Tint();
        Gui::SetTint({1.0f, 1.0f, 1.0f, FeelStyles::TextAlpha(a)});
        GuiText::Label(UiSkin::V(x + 6.0f, y, 312.0f, 24.0f), line.Text, *FeelStyles::Feed());
        Gui::SetTint(saved);
        y += FeedRow;
    }
}

void CalloutLayer::DrawBanner(const FeelDirector& director) {
    const CalloutFeed::Entry* entry = director.Callouts.Current();
    if (entry == nullptr) {
        return;
    }
    const float t = Now() - entry->Start;
    const float alpha = FeelStyles::Alpha((CalloutFeed::Hold + CalloutFeed::Fade - t) / CalloutFeed::Fade);
    const float textAlpha = FeelStyles::TextAlpha(alpha);
    const bool noSub = entry->Sub.empty();
    const float W = UiSkin::Width();
    const float bw = std::min(W - 16.0f, BannerMaxWidth);
    const float x = (W - bw) / 2.0f;
    const float slide = t < 0.0f ? BannerSlide : (1.0f - std::min(t / 0.12f, 1.0f)) * BannerSlide;
    const float y = slide + UiSkin::Height() * 0.2f;
    const float plate = noSub ? 68.0f : 94.0f;
    Fill(UiSkin::V(x, y - 2.0f, bw, plate), Strip, alpha * 0.62f);
    Fill(UiSkin::V(x, y - 2.0f, bw, 3.0f), entry->Color, alpha * 0.9f);
    Fill(UiSkin::V(x, y + plate - 5.0f, bw, 3.0f), entry->Color, alpha * 0.9f);
    FeelStyles::ShadowLabel(UiSkin::V(x, y, bw, 64.0f), entry->Title, *FeelStyles::Banner(),
                            WithAlpha(entry->Color, textAlpha));
    if (!noSub) {
        FeelStyles::ShadowLabel(UiSkin::V(x, y + 60.0f, bw, 28.0f), entry->Sub, *FeelStyles::BannerSub(),
                                {1.0f, 1.0f, 1.0f, textAlpha});
    }
}

void CalloutLayer::ResetForTests() {
    State() = LayerState();
}

}  // namespace tarvik
