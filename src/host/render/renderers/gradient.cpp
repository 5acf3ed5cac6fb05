/*
 * Keeps colour and alpha as two separate key lists, each sorted by time at construction and
 * sampled on its own by one shared template. The setters change values but not times, so the order
 * that the search needs holds.
 */
#include "host/render/renderers/gradient.h"

#include <algorithm>

namespace tarvik {

namespace {

// Keys must not be empty, which Evaluate checks first. Outside the keys' range the end key is
// blended with itself, which holds its value.
template <class Key, class Blend>
auto Sample(const std::vector<Key>& keys, float time, Blend blend) {
    if (time <= keys.front().Time) {
        return blend(keys.front(), keys.front(), 0.0f);
    }
    if (time >= keys.back().Time) {
        return blend(keys.back(), keys.back(), 0.0f);
    }
    auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.Time; });
    const Key& b = *next;
    const Key& a = *(next - 1);
    float span = b.Time - a.Time;
    // With keys at 0.2 and 0.6, time 0.3 blends a quarter of the way from a to b.
    return blend(a, b, span > 0.0f ? (time - a.Time) / span : 1.0f);
}

}  // namespace

Gradient::Gradient(std::vector<ColorKey> colors, std::vector<AlphaKey> alphas)
    : _colors(std::move(colors)), _alphas(std::move(alphas)) {
    std::stable_sort(_colors.begin(), _colors.end(),
                     [](const ColorKey& a, const ColorKey& b) { return a.Time < b.Time; });
    std::stable_sort(_alphas.begin(), _alphas.end(),
                     [](const AlphaKey& a, const AlphaKey& b) { return a.Time < b.Time; });
}

Gradient Gradient::Solid(const Color& color) {
    return Gradient({{color, 0.0f}}, {{color.A, 0.0f}});
}

Gradient Gradient::Between(const Color& from, const Color& to) {
    // The alphas are repeated as alpha keys because Evaluate ignores those inside the colour keys.
    return Gradient({{from, 0.0f}, {to, 1.0f}}, {{from.A, 0.0f}, {to.A, 1.0f}});
}

Color Gradient::Evaluate(float time) const {
    Color result = Color::White();
    if (!_colors.empty()) {
        result = Sample(_colors, time,
                        [](const ColorKey& a, const ColorKey& b, float t) { return Lerp(a.Value, b.Value, t); });
    }
    // Replaces whatever alpha the colour keys gave: without alpha keys the result is opaque.
    result.A = 1.0f;
    if (!_alphas.empty()) {
        result.A = Sample(_alphas, time, [](const AlphaKey& a, const AlphaKey& b, float t) {
            return a.Alpha + (b.Alpha - a.Alpha) * t;
        });
    }
    return result;
}

// The index counts keys in time order, not in the order they were passed in.
bool Gradient::SetColorKey(std::size_t index, const Color& value) {
    if (index >= _colors.size()) {
        return false;
    }
    _colors[index].Value = value;
    return true;
}

bool Gradient::SetAlphaKey(std::size_t index, float alpha) {
    if (index >= _alphas.size()) {
        return false;
    }
    _alphas[index].Alpha = alpha;
    return true;
}

}  // namespace tarvik
