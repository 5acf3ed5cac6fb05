/*
 * Keeps one shared record of the latest purchase attempt and paints it as an animation worked out
 * from elapsed time alone. OnBuy stamps the anchor, the start times and the coin velocities, then
 * raises the matching feel signal. Draw derives positions, offsets and opacity from the time since
 * those stamps, so no state advances per frame and a skipped repaint does not disturb the motion.
 * The accessors read the same record.
 */
#include "client/services/feel/shop_juice.h"

#include <cmath>
#include <numbers>

#include "client/services/feel/feel_signals.h"
#include "client/ui/kit/loc_text.h"
#include "client/ui/kit/ui_skin.h"
#include "host/app/time.h"
#include "host/gui/gui.h"

namespace tarvik {

namespace {

constexpr float CoinSeconds = 0.7f;
constexpr float TextSeconds = 1.2f;
constexpr float ShakeSeconds = 0.35f;
constexpr float CoinSide = 14.0f;
constexpr float CoinGravity = 420.0f;
constexpr float RiseSpeed = 50.0f;
constexpr Color DeniedColor{1.0f, 0.35f, 0.3f, 1.0f};
constexpr Color TagColor{1.0f, 0.5f, 0.3f, 1.0f};

struct JuiceState {
    std::array<glm::vec2, ShopJuice::CoinCount> Positions{};
    std::array<glm::vec2, ShopJuice::CoinCount> Velocities{};
    // Ten seconds before zero: with a clock at 0 or later, more than CoinSeconds and TextSeconds
    // have already passed, so nothing shows before the first purchase.
    float CoinsStart = -10.0f;
    glm::vec2 Anchor{0.0f};
    std::string Text;
    std::string Tag;
    bool Denied = false;
    float TextStart = -10.0f;
};

JuiceState& State() {
    static JuiceState state;
    return state;
}

float Now() {
    return static_cast<float>(Time::UnscaledNow());
}

}  // namespace

void ShopJuice::OnBuy(int seat, int price, bool accepted) {
    JuiceState& state = State();
    // The pointer is read only while a GUI event is being handled; a call from elsewhere anchors
    // the feedback at the screen centre.
    const glm::vec2 p = Gui::EventType() != GuiEventType::None ? Gui::PointerPosition() : Gui::ScreenSize() * 0.5f;
    const float now = Now();
    state.Anchor = p;
    state.TextStart = now;
    state.Denied = !accepted;
    // A refusal leaves CoinsStart and the velocities alone: it launches no coins, and those of a
    // purchase made under 0.7 s earlier finish their flight.
    if (!accepted) {
        state.Text = LocText::Of("award.ui.denied");
        state.Tag.clear();
        FeelSignals::RaiseShopDenied(seat, price);
        return;
    }
    state.Text = "-" + std::to_string(price);
    state.Tag = price >= BigSpender ? LocText::Of("award.ui.big_spender") : std::string();
    state.CoinsStart = now;
    const float scale = UiSkin::Scale();
    for (int i = 0; i < CoinCount; ++i) {
        // An even 30 degree spacing plus 0.37 rad per index, so neighbouring coins start about 51
        // degrees apart. With the speeds cycling through 140, 170 and 200 the burst looks
        // irregular but is the same each time.
        const float theta = 0.37f * static_cast<float>(i) +
                            (static_cast<float>(i) / static_cast<float>(CoinCount)) * 2.0f * std::numbers::pi_v<float>;
        const float speed = (140.0f + 30.0f * static_cast<float>(i % 3)) * scale;
        state.Positions[static_cast<size_t>(i)] = p;
        // GUI y grows downwards. Taking 1.2 from the sine leaves -2.2 to -0.2, so every coin
        // starts upwards.
        state.Velocities[static_cast<size_t>(i)] = glm::vec2(std::cos(theta), std::sin(theta) - 1.2f) * speed;
    }
    FeelSignals::RaiseShopBought(seat, price);
}

void ShopJuice::Draw() {
    if (!Gui::IsRepaint()) {
        return;
    }
    JuiceState& state = State();
    const float now = Now();
    const float scale = UiSkin::Scale();
    const Color saved = Gui::Tint();
    const float t = now - state.CoinsStart;
    if (t < CoinSeconds) {
        Gui::SetTint({Coin.R, Coin.G, Coin.B, 1.0f - t / CoinSeconds});
        const float side = CoinSide * scale;
        const auto& white = UiSkin::Tex({1.0f, 1.0f, 1.0f, 1.0f});
        for (int i = 0; i < CoinCount; ++i) {
            // Position in closed form from the launch. The gravity term has no factor of one half,
            // so the acceleration is twice CoinGravity: after 0.5 s it adds 105 scaled pixels of
            // fall.
            const glm::vec2 centre = state.Positions[static_cast<size_t>(i)] +
                                     state.Velocities[static_cast<size_t>(i)] * t +
                                     glm::vec2(0.0f, CoinGravity * scale * t * t);
            Gui::DrawTexture({centre.x - side / 2.0f, centre.y - side / 2.0f, side, side}, *white);
        }
    }
    Gui::SetTint(saved);
    const float u = now - state.TextStart;
    if (u < TextSeconds && !state.Text.empty()) {
        // About 14 swings a second, 6 scaled pixels to each side, for the first 0.35 s. A refusal
        // shakes in place, while an accepted price climbs 60 scaled pixels over its 1.2 s.
        const float shake = state.Denied && u < ShakeSeconds ? std::sin(90.0f * u) * 6.0f * scale : 0.0f;
        const float rise = state.Denied ? 0.0f : RiseSpeed * scale * u;
        const float w = 200.0f * scale;
        const float h = 30.0f * scale;
        const Rect rect{state.Anchor.x + shake - w / 2.0f, state.Anchor.y - 1.6f * h - rise, w, h};
        const float alpha = 1.0f - u / TextSeconds;
        const Color colour = state.Denied ? DeniedColor : Coin;
        const GuiStyle& style = *UiSkin::Styles().CenterBold;
        UiSkin::OutlinedLabel(rect, state.Text, style, {colour.R, colour.G, colour.B, alpha});
        if (!state.Tag.empty()) {
            UiSkin::OutlinedLabel({rect.X, rect.Y - h, rect.Width, rect.Height}, state.Tag, style,
                                  {TagColor.R, TagColor.G, TagColor.B, alpha});
        }
    }
    Gui::SetTint(saved);
}

const std::string& ShopJuice::Text() {
    return State().Text;
}

const std::string& ShopJuice::Tag() {
    return State().Tag;
}

bool ShopJuice::Denied() {
    return State().Denied;
}

glm::vec2 ShopJuice::Anchor() {
    return State().Anchor;
}

float ShopJuice::CoinsStart() {
    return State().CoinsStart;
}

glm::vec2 ShopJuice::CoinVelocity(int i) {
    // The checked access throws std::out_of_range for an index outside 0..11; a negative one
    // becomes a huge size_t and fails too.
    return State().Velocities.at(static_cast<size_t>(i));
}

void ShopJuice::ResetForTests() {
    State() = JuiceState();
}

}  // namespace tarvik
