#pragma once

#include <array>
#include <string>

#include <glm/vec2.hpp>

#include "host/render/shading/color.h"

namespace tarvik {

/// The purchase feedback of the between-rounds shop: coins bursting from the pointer and the price floating up,
/// or a red refusal that shakes. A new purchase restarts it at once. GUI pixels, unscaled time; main thread.
class ShopJuice {
public:
    ShopJuice() = delete;

    /// Purchases of at least this many credits earn the big-spender tag.
    static constexpr int BigSpender = 800;
    static constexpr int CoinCount = 12;
    static constexpr Color Coin{1.0f, 0.82f, 0.25f, 1.0f};

    /// After each purchase attempt of the shop; raises the feel hub's shop signal.
    static void OnBuy(int seat, int price, bool accepted);
    /// In the shop header's GUI pass; draws on repaint only.
    static void Draw();

    /// The text shown now ("-price" or the refusal); empty before the first purchase.
    [[nodiscard]] static const std::string& Text();
    [[nodiscard]] static const std::string& Tag();
    [[nodiscard]] static bool Denied();
    /// Where the feedback started, GUI pixels.
    [[nodiscard]] static glm::vec2 Anchor();
    [[nodiscard]] static float CoinsStart();
    [[nodiscard]] static glm::vec2 CoinVelocity(int i);
    /// Back to the start state (tests).
    static void ResetForTests();
};

}  // namespace tarvik
